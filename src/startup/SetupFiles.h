// What the start-up uses of the database files: where the set-up files lie,
// their creation and opens with the two password families (each open inside
// the data-guard bracket, in workspace 0), the reading of this computer's
// set-up row and the move of the databases to a new log-in password.
#pragma once

#include <QString>

#include <memory>

namespace cc::db {
class Database;
}

namespace cc::startup {

QString mainZotaPath();         // <folder>/MainZOTA.<suffix>
QString mainLocalZotaPath();    // <folder>/MainlocalZOTA.<suffix>
QString currentDatabasePath();  // <folder>/SvrCC/SvrSumCC.<suffix>
QString historyDatabasePath(int year);  // <folder>/SvrCC/SvTrnCC<yyyy>.<suffix>

// Creates the file when it is missing: the local family's password with the
// data-guard mode 7, else the main password of the log-in password. Failures
// are ignored; workspace 0 is closed afterwards.
void CreateDatabaseIfMissing(const QString &path, qint16 mode);

// Opens a main-family file in workspace 0 with the main password of `login`;
// raises the engine's error when it does not open.
std::shared_ptr<db::Database> openMainFamilyFile(const QString &path, const QString &login, bool exclusive);

// MainlocalZOTA in workspace 0, created when missing.
std::shared_ptr<db::Database> OpenMainLocal();

// Makes ComputerSetup and its index on the open set-up file.
void CreateComputerSetupTable(db::Database &database);

// Fills the set-up values and the log-in password from this computer's row.
void ReadLocalComputerSetup();

// Moves MainZOTA and the current database from the old to the new log-in
// password and stores the new one as AutoLoginPassword.
void ChangeDatabasePasswords(const QString &oldPassword, const QString &newPassword);

void closeWorkspaceZero();
// Closes every workspace of the engine, ignoring every failure.
void closeAllWorkspaces();

} // namespace cc::startup
