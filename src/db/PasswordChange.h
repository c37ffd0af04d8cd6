// The change of the operator's log-in password: the main password of every
// main-family file is built around it, so MainZOTA and the current database are
// re-keyed together, both or neither, and the set-up rows keep the new
// password only where the log-in bypass needs it.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace cc::dbaccess {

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
// Each file is copied aside while it is held exclusively; when any step fails,
// every file is put back as it was, the operator is told which file failed and
// that no password was changed, and the task ends with PasswordChangeError. Workspace 0
// is closed first (the exclusive opens need it); a file held open elsewhere
// makes the change fail.
[[nodiscard]] QCoro::Task<QStringList> ChangeDatabasePasswords(QString oldLogin, QString newLogin);

} // namespace cc::dbaccess
