// Compaction of a database file on the way out of the program: the engine
// compacts the file into "$$$" + its name under the same password, and the
// compacted copy takes the file's place.
#pragma once

#include <QString>

namespace cc::db {

// `CompactDatabaseFile`: folder is a sub-folder of the program folder (made
// when missing), fileName the file's name with extension, mode the data-guard
// mode (7 local family, any other value main). A missing file is first made
// empty. Failures are thrown (DbError, FileStepError); the file is then as it
// was and no working file is left.
void CompactDatabaseFile(const QString &folder, const QString &fileName, qint16 mode);

// The compaction of the exit with log-in bypass and of the client command
// "@@CloseAndRefreshAllDatabasesNow@@": the current database (mode 1), then
// the history database of the current week's year (mode 7), each failure
// ignored. Without a current period no history database is compacted. The
// caller has closed every connection and database first.
void compactCurrentAndHistoryDatabases();

} // namespace cc::db
