#include "startup/SetupFiles.h"

#include "db/DatabaseHandles.h"
#include "db/GuardBracket.h"
#include "db/OpenFailure.h"
#include "db/PasswordChange.h"
#include "db/PasswordFamilies.h"
#include "db/PasswordMigration.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Workspace.h"
#include "platform/os/PostedTurn.h"
#include "platform/ui/MessageBox.h"

namespace cc::startup {

std::shared_ptr<engine::Database> openMainFamilyFile(const QString &path, bool exclusive)
{
    using namespace cc::db;
    installPasswordMigration();
    dataguard::setDataGuardMode(dataguard::kMainFamilyMode);
    ProgramDatabases &handles = programDatabases();
    const ReplacedHandle replaced{std::exchange(handles.SetupDatabase, nullptr)};
    const GuardBracket bracket(path);
    handles.SetupDatabase = engine::Engine::instance().defaultWorkspace()->openDatabase(
        path, exclusive, false, openConnectText(openPassword(PasswordFamily::Main)));
    return handles.SetupDatabase;
}

void closeWorkspaceZero()
{
    try {
        engine::Engine::instance().defaultWorkspace()->close();
    } catch (const std::exception &) {
    }
}

void closeAllWorkspaces()
{
    try {
        engine::Engine::instance().closeAll();
    } catch (const std::exception &) {
    }
}

QCoro::Task<bool> runDatabaseWork(QCoro::Task<> work, QString title)
{
    QString description;
    try {
        co_await work;
        co_return true;
    } catch (const engine::DbError &error) {
        description = error.description();
    } catch (const db::DatabaseOpenError &error) {
        if (error.programEndAsked())
            co_return false;  // its box has been shown
        description = error.description();
    } catch (const db::PasswordChangeError &) {
        co_return false;  // its box has been shown
    }
    // Once the program's end has begun the work was cut by it: refused what
    // it would write, or failing on what a refusal left undone (a file never
    // made). That is no fault to tell; the work just ends, and a fault that is
    // really there shows again at the next start.
    if (os::programEnding())
        co_return false;
    closeWorkspaceZero();
    co_await ui::messageBox(description, ui::Icon::Critical, ui::Buttons::OK, std::nullopt, title);
    co_return false;
}

} // namespace cc::startup
