/*
 * Finds the history files by their names and runs the index repair, limited to the server's own
 * indexes, on each year but the working one, all under one deadline.
 */
#include "db/OtherYearIndexes.h"

#include "db/DatabaseFiles.h"
#include "db/IndexRepair.h"
#include "db/Rebuild.h"

#include <QDir>

namespace cc::db {

QStringList historyYearsOnDisk()
{
    const QString prefix = databaseBaseName(DbFile::History);
    const QString extension = QLatin1Char('.') + dataSuffix();
    QStringList years;
    const QStringList names =
        QDir(dataFolderPath()).entryList({prefix + QLatin1String("*") + extension}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        const QString year = name.mid(prefix.size(), name.size() - prefix.size() - extension.size());
        // The wildcard lets through any text between prefix and extension, so the name is rebuilt
        // from the year and must match exactly.
        if (isHistoryYear(year) && name == databaseBaseName(DbFile::History, year) + extension)
            years << year;
    }
    return years;
}

bool giveOwnIndexesToOtherYears(const QString &workingYear, QDeadlineTimer until)
{
    bool whole = true;
    for (const QString &year : historyYearsOnDisk()) {
        // The repair stands left of the && so that it still runs for later years after one has
        // returned false.
        if (year != workingYear)
            whole = repairIndexes(databasePathWithoutExtension(DbFile::History, year), kLocalFamilyFlag,
                                  RepairCatalogue::OwnOnly, until)
                    && whole;
    }
    return whole;
}

} // namespace cc::db
