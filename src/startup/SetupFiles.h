// The start-up's own opens of the set-up files, on top of the database files
// layer: a main-family file opened into SetupDatabase with the main password
// of the log-in password, the closing of workspaces, and one way of telling
// the operator that work on the database files failed.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace cc::engine {
class Database;
}

namespace cc::startup {

// Roles of a computer in its set-up row.
inline constexpr qint16 kRoleNotSetUp = 0;
inline constexpr qint16 kRoleWorkStation = 1;
inline constexpr qint16 kRoleServer = 2;

// Opens a main-family file (MainZOTA or the current database) in workspace 0
// into SetupDatabase, inside the data-guard bracket, with the main password
// built from LoginPassword; raises the engine's error when it does not open.
std::shared_ptr<engine::Database> openMainFamilyFile(const QString &path, bool exclusive);

void closeWorkspaceZero();
// Closes every workspace of the engine, ignoring every failure.
void closeAllWorkspaces();

// Awaits `work` (a coroutine already started; what it throws is kept in its
// task). A failure of the database files (an engine error, a file that does
// not open, a password change that was undone) is shown in a stop box with
// `title` unless a box has said it already, or the program's end has begun
// (the end cut the work: nothing is told); the answer is then false.
[[nodiscard]] QCoro::Task<bool> runDatabaseWork(QCoro::Task<> work, QString title = QString());

} // namespace cc::startup
