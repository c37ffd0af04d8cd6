#include "startup/SetupFiles.h"

#include "db/DatabaseHandles.h"
#include "db/GuardBracket.h"
#include "db/OpenFailure.h"
#include "db/PasswordChange.h"
#include "db/PasswordFamilies.h"
#include "db/PasswordMigration.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Engine.h"
#include "platform/db/Workspace.h"
#include "platform/ui/MessageBox.h"

namespace cc::startup {

std::shared_ptr<db::Database> openMainFamilyFile(const QString &path, bool exclusive)
{
    using namespace cc::dbaccess;
    installPasswordMigration();
    platform::setDataGuardMode(platform::kMainFamilyMode);
    ProgramDatabases &handles = programDatabases();
    const ReplacedHandle replaced{std::exchange(handles.SetupDatabase, nullptr)};
    const GuardBracket bracket(path);
    handles.SetupDatabase = db::Engine::instance().defaultWorkspace()->openDatabase(
        path, exclusive, false, openConnectText(openPassword(PasswordFamily::Main)));
    return handles.SetupDatabase;
}

void closeWorkspaceZero()
{
    try {
        db::Engine::instance().defaultWorkspace()->close();
    } catch (const std::exception &) {
    }
}

void closeAllWorkspaces()
{
    try {
        db::Engine::instance().closeAll();
    } catch (const std::exception &) {
    }
}

QCoro::Task<bool> runDatabaseWork(QCoro::Task<> work, QString title)
{
    QString description;
    try {
        co_await work;
        co_return true;
    } catch (const db::DbError &error) {
        description = error.description();
    } catch (const dbaccess::DatabaseOpenError &error) {
        if (error.programEndAsked())
            co_return false;  // its box has been shown
        description = error.description();
    } catch (const dbaccess::PasswordChangeError &) {
        co_return false;  // its box has been shown
    }
    closeWorkspaceZero();
    co_await ui::messageBox(description, ui::Icon::Critical, ui::Buttons::OK, std::nullopt, title);
    co_return false;
}

} // namespace cc::startup
