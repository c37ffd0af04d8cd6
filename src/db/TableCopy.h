// The copy of a file's tables into a fresh file, as conversion and rebuild do
// it, table by table. The rebuild runs one statement per table, columns and
// rows only (no index is copied; the index repair gives the tables their
// indexes again); the conversion fills its new file through the engine's
// TablesIntoNewFile, in time that follows the file's tables once each, and
// keeps each table's indexes as the old file has them (a primary key stays
// unique).
#pragma once

#include <QString>

namespace cc::engine {
class Database;
class TablesIntoNewFile;
}

namespace cc::db {

// "Select * INTO [table] IN '<target>' FROM [table]", run on the source.
QString tableCopyStatement(const QString &table, const QString &targetPath);

// Copies one table of `source` into the file `targetPath`. Throws DbError, or
// FileStepError when a test made the CopyTable step fail.
void copyTable(cc::engine::Database &source, const QString &table, const QString &targetPath);

// Copies one table into the new file that `into` fills (a conversion). Throws
// as above.
void copyTable(cc::engine::TablesIntoNewFile &into, const QString &table);

// Tables a conversion leaves out: every name that contains "msys", in any
// letter case.
bool isLeftOutOfConversion(const QString &table);
// Tables a rebuild (and the index repair) leaves out: names beginning with "~"
// and names whose first four letters are "msys" in any letter case.
bool isLeftOutOfRebuild(const QString &table);

} // namespace cc::db
