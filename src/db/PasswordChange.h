// The change of the operator's log-in password: the main password of every
// main-family file is built around it, so MainZOTA and the current database are
// re-keyed together, both or neither, and the set-up rows keep the new
// password only where the log-in bypass needs it.
#pragma once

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
// password while that row's bypass is on, else one blank) and makes `newLogin`
// the LoginPassword. Answers the names of the files re-keyed.
//
// A live file is never changed in place. Each one is held exclusively (a file
// held open elsewhere makes the change fail) while a copy of it is kept aside
// (<file>.keyback) and a new file is made from that copy and re-keyed
// (<file>.newkey). The new file must open with the new password and hold the
// same tables with the same row counts; only then is it renamed into the
// live file's place. When any step fails, every live file that was replaced
// is put back from its copy, the new files are removed, the live files and
// their copies are kept, the operator is told which file failed and where the
// kept files are, and the task ends with PasswordChangeError. Workspace 0 is
// closed first (the exclusive opens need it).
//
// The program's end is no failure to tell. No step begins once it has begun,
// and a step it refuses cuts the change: what was replaced is put back as
// above, and the copies of the live files that are as they were go too. What
// could not be undone (a live file that could not be put back, and its copy)
// is named in one line on standard error, with the password each file opens
// with; no box is shown; PasswordChangeError carries err::ProgramEnds.
[[nodiscard]] QCoro::Task<QStringList> ChangeDatabasePasswords(QString oldLogin, QString newLogin);

// For tests, `[Test] HoldPasswordChangeBefore=NAME` writes the name of each
// step of the change as it begins ("Hold", "Copy", "ReKey", "Verify", "MoveIn"
// with the live file's name, then "LocalRow MainlocalZOTA.<suffix>", and the
// log-in panel's "Confirm" once the files hold the new password) and holds
// before the one named until SIGTERM or SIGINT (os::heldStepBegins).
//
// A step of the change, or of what follows it, comes: the tests' line and
// hold, then true when it may begin, false once the program's end has begun.
[[nodiscard]] bool passwordChangeStepBegins(const QString &step);

// The program's end came once the change had put the new password in place
// (`files`, as ChangeDatabasePasswords answered them): what followed it is
// left out, so one line on standard error says that those files open with
// the new password; no box can tell it any more.
void notePasswordChangedBeforeTheEnd(const QStringList &files);

// The steps of a change on the database side (the file steps have their own
// hook, setFileStepFault): tests make one fail. The hook is asked before each
// step with the file it works on (the new file for ReKey and Verify); true
// makes the step fail. Null: no step fails.
enum class PasswordChangeStep {
    Hold,      // the live file opened exclusively with the old password
    ReKey,     // the new file's set-up row and password changed
    Verify,    // the new file opened with the new password and its rows counted
    LocalRow,  // MainLocalZOTA's set-up row written
};
using PasswordChangeFault = std::function<bool(PasswordChangeStep step, const QString &path)>;
void setPasswordChangeFault(PasswordChangeFault fault);

} // namespace cc::db
