// Compaction of a database file on the way out of the program (the exit with
// log-in bypass and the client command "@@CloseAndRefreshAllDatabasesNow@@"),
// as cheaply as the file allows:
//  - a file made in the engine's incremental mode (every file the server has
//    made since it makes them so) gives its free pages back in place, in time
//    that follows the pages moved; a crash at any point leaves it whole;
//  - an older file is copied into "$$$" + its name under the same password,
//    which then takes the file's place, when at least kCopyAtFreeShare of its
//    pages are free; the copy is in incremental mode, so that file too gives
//    its pages back in place from then on. With fewer free pages the file is
//    left as it is.
// The work stops when its time is up or when the program is asked to end
// (SIGTERM, SIGINT): pages given back so far stay given back, a copy not
// finished is dropped and the file stays as it was.
#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

namespace cc::db {

// The share of free pages at which an older file is worth a copy.
inline constexpr double kCopyAtFreeShare = 0.125;

// `CompactDatabaseFile`: folder is a sub-folder of the program folder (made
// when missing), fileName the file's name with extension, mode the data-guard
// mode (7 local family, any other value main). A missing file is first made
// empty. The work stops at `until` (see above). Writes a line on standard
// error as it begins and one with what it did. A copy takes the file's place
// through one journaled set of replacements (FileSetReplacement.h). Failures
// are thrown (DbError, FileStepError); the file is then as it was and no
// working file is left, or, where the copy could neither take the file's
// place nor be put back, the program's end has begun (exit code 1) with a
// line that says how the file stands, and the next start completes it.
void CompactDatabaseFile(const QString &folder, const QString &fileName, qint16 mode,
                         QDeadlineTimer until = QDeadlineTimer(QDeadlineTimer::Forever));

// The compaction of the exit with log-in bypass and of the client command
// "@@CloseAndRefreshAllDatabasesNow@@": the current database (mode 1), then
// the history database of the current week's year (mode 7), a failure of
// either not stopping the other, both within `until`. Without a current
// period no history database is compacted, nor any once the program is asked
// to end. The caller has closed every connection and database first. The
// answer names each file that failed and why, as its line on standard error
// does ("<file> is not compacted: <why>"); empty when none did.
QStringList compactCurrentAndHistoryDatabases(QDeadlineTimer until = QDeadlineTimer(QDeadlineTimer::Forever));

} // namespace cc::db
