// The change of the operator's log-in password: the main password of every
// main-family file is built around it, so MainZOTA and the current database are
// re-keyed together, both or neither, and the set-up rows keep the new
// password only where the log-in bypass needs it.
#pragma once

#include "db/FileSetReplacement.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace cc::db {

class PasswordChangeError : public std::runtime_error {
public:
    PasswordChangeError(QString file, int number, QString description);
    // The file that could not be changed, the engine's error number and description.
    const QString &file() const { return file_; }
    int number() const { return number_; }
    const QString &description() const { return description_; }

private:
    QString file_;
    int number_;
    QString description_;
};

// `ChangeDatabasePasswords`: re-keys MainZOTA and the current database (those
// that exist) from the main password of `oldLogin` to that of `newLogin`, sets
// AutoLoginPassword in MainZOTA's and in MainLocalZOTA's set-up row (the new
// password while that row's bypass is on, else one blank; MainZOTA's previous
// password field one blank too) and makes `newLogin` the LoginPassword.
// Answers the names of the files re-keyed.
//
// A live file is never changed in place: the three files are replaced as one
// set (FileSetReplacement.h), whose journal records that the change is under
// way before anything of it is made, and how far it has come, never a
// password. Each live file is held exclusively (a file held open elsewhere
// makes the change fail) while its new file is made under its staged name:
// copied with the new password (MainLocalZOTA keeps its own), its set-up row
// written. Each new file must open with its password and hold the same tables
// with the same row counts. Until all of them are, the change can be undone:
// a failure, the program's end, or a kill (found by the next start) removes
// the new files and the journal, and every file keeps the old password. Then
// the change commits: the journal says the new files are ready, and from here
// on the change is completed whatever comes, the end included (the swaps are
// renames); a kill leaves the rest to the next start, which says in one line
// which password the files open with (notePasswordChangeFinishedAtStart).
// A new file that cannot take its place puts the set back, and every file
// keeps its old password; where that fails too, one line names each file and
// the password it opens with, and the program ends at once with exit code 1
// (PasswordChangeError carries err::ProgramEnds): its next start completes
// the change before it opens any file.
// The copies are stopped by the end within a fraction of a second.
//
// A failure is told in a box (which file, and that every file keeps its old
// password), and the task ends with PasswordChangeError. The program's end
// is no failure to tell: no box; PasswordChangeError carries
// err::ProgramEnds. Workspace 0 is closed first (the exclusive opens need it).
[[nodiscard]] QCoro::Task<QStringList> ChangeDatabasePasswords(QString oldLogin, QString newLogin);

// For tests, `[Test] HoldPasswordChangeBefore=NAME` writes the name of each
// step of the change as it begins ("Hold" with the live file's name, "ReKey"
// and "Verify" for MainZOTA and the current database, "LocalRow" and "Verify"
// for MainlocalZOTA, then "Commit"), each moment once it has committed
// ("MoveIn" with the live file's name), and the log-in panel's "Confirm" once
// the files hold the new password; and holds before the one named until
// SIGTERM or SIGINT (os::heldStepBegins, os::heldMomentComes).
//
// A step of the change, or of what follows it, comes: the tests' line and
// hold, then true when it may begin, false once the program's end has begun.
[[nodiscard]] bool passwordChangeStepBegins(const QString &step);

// The files held the new password (`files`, as ChangeDatabasePasswords
// answered them) when what followed the change was left out: cut by the
// program's end (no box can tell it any more), or failed with its own box.
// One line on standard error says that those files open with the new
// password.
void notePasswordChangedBeforeItsEnd(const QStringList &files, bool byTheProgramsEnd);

// The start found a change of the log-in password cut short (a kill, a power
// cut) and finished it as its journal said (`set`): one line on standard
// error says whether the files now open with the old or the new password,
// never the password.
void notePasswordChangeFinishedAtStart(const InterruptedReplacement &set);

// At the start: the copies that a change of the log-in password of an earlier
// version kept beside MainZOTA, the current database and MainLocalZOTA
// (<file>.keyback, <file>.keybackN: the file as it was before that change;
// <file>.newkey: the file with its new password) are named in one line on
// standard error and left where they are: nothing tells which password each
// holds, and one may be the only copy of the data. No line when there is none.
void noteCopiesOfEarlierPasswordChanges();

// The steps of a change on the database side (the file steps have their own
// hook, setFileStepFault): tests make one fail. The hook is asked with the
// file a step works on (the live file for Hold, else the new file, once it has
// been copied); true makes the step fail. Null: no step fails.
enum class PasswordChangeStep {
    Hold,     // the live file opened exclusively with the old password
    ReKey,    // MainZOTA's or the current database's new file: its set-up row
    Verify,   // the new file opened with its password and its rows counted
    LocalRow, // MainLocalZOTA's new file: its set-up row
};
using PasswordChangeFault = std::function<bool(PasswordChangeStep step, const QString &path)>;
void setPasswordChangeFault(PasswordChangeFault fault);

} // namespace cc::db
