/*
 * Builds and runs the copy of a single table, for a rebuild by an SQL statement and for a
 * conversion through the engine's own copier, and decides by name which tables each of them skips.
 */
#include "db/TableCopy.h"

#include "db/MaintenanceFiles.h"

#include "platform/engine/Database.h"
#include "platform/engine/TablesIntoNewFile.h"

namespace cc::db {

QString tableCopyStatement(const QString &table, const QString &targetPath)
{
    QString quotedPath = targetPath;
    // A quote inside the literal is doubled, so a folder "O'Neil" becomes "O''Neil" and does not
    // end the path early.
    quotedPath.replace(QLatin1Char('\''), QStringLiteral("''"));
    const QString name = QLatin1Char('[') + table + QLatin1Char(']');
    return QStringLiteral("Select * INTO ") + name + QStringLiteral(" IN '") + quotedPath +
           QStringLiteral("' FROM ") + name;
}

void copyTable(cc::engine::Database &source, const QString &table, const QString &targetPath)
{
    // Asked before the statement runs, so a step made to fail copies nothing of this table.
    if (fileStepFails(FileStep::CopyTable, table))
        throw FileStepError(FileStep::CopyTable, QStringLiteral("copy table ") + table + QStringLiteral(": refused"));
    source.execute(tableCopyStatement(table, targetPath));
}

void copyTable(cc::engine::TablesIntoNewFile &into, const QString &table)
{
    if (fileStepFails(FileStep::CopyTable, table))
        throw FileStepError(FileStep::CopyTable, QStringLiteral("copy table ") + table + QStringLiteral(": refused"));
    into.copy(table);
}

bool isLeftOutOfConversion(const QString &table)
{
    // Wider than the rebuild's rule: "OldMSysData" is left out here but copied by a rebuild.
    return table.contains(QLatin1String("msys"), Qt::CaseInsensitive);
}

bool isLeftOutOfRebuild(const QString &table)
{
    return table.startsWith(QLatin1Char('~')) || table.startsWith(QLatin1String("msys"), Qt::CaseInsensitive);
}

} // namespace cc::db
