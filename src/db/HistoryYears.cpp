/*
 * Checks the year's form, then its distance from the working date, and the disk last.
 */
#include "db/HistoryYears.h"

#include "db/DatabaseFiles.h"

#include <QFileInfo>

namespace cc::db {

bool isServedHistoryYear(QStringView year, const QDate &workingDate)
{
    if (!isHistoryYear(year))
        return false;
    // Working in 2024 admits 2023 to 2025, file or not.
    if (workingDate.isValid() && qAbs(year.toInt() - workingDate.year()) <= 1)
        return true;
    return QFileInfo::exists(databasePath(DbFile::History, year));
}

} // namespace cc::db
