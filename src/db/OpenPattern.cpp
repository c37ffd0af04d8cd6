#include "db/OpenPattern.h"

#include "db/FileCreation.h"
#include "db/GuardBracket.h"
#include "db/PasswordFamilies.h"
#include "db/PasswordMigration.h"
#include "db/WorkspaceRegistry.h"

#include "platform/dataguard/DataGuardBracket.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Engine.h"
#include "platform/db/Workspace.h"
#include "platform/ui/MessageBox.h"

#include <utility>

namespace cc::dbaccess {

namespace {

using cc::db::DbError;
using cc::db::Workspace;

struct Failure {
    int number = cc::db::err::Generic;
    QString description;
};

std::shared_ptr<Workspace> workspaceOf(SlotWorkspace which, SlotDatabases *slot, const QString &name)
{
    WorkspaceRegistry &registry = WorkspaceRegistry::instance();
    if (which != SlotWorkspace::Default && !slot)
        cc::db::raise(cc::db::err::ObjectInvalid);
    switch (which) {
    case SlotWorkspace::Default: return cc::db::Engine::instance().defaultWorkspace();
    case SlotWorkspace::Depot:
        UseWorkspaceDepot(*slot, name);
        return registry.at(slot->DepoWorkspacePos);
    case SlotWorkspace::Monitor:
        UseWorkspaceMonitor(*slot, name);
        return registry.at(slot->MonitorWorkspacePos);
    case SlotWorkspace::Trn:
        UseWorkspaceTRN(*slot, name);
        return registry.at(slot->TrnWorkspacePos);
    }
    return {};
}

// Steps 1 to 5; their failures go to the caller.
std::shared_ptr<Workspace> prepare(const OpenerRow &row, SlotDatabases *slot, const QString &path)
{
    const PasswordFamily family = familyOf(row.file);
    try {
        if (path.isEmpty())
            cc::db::raise(cc::db::err::InvalidPath, databaseBaseName(row.file));
        if (row.makesFolder)
            MakeDataFolder();
        cc::platform::setDataGuardMode(dataGuardModeOf(family));
        CreateDatabaseIfMissing(path, family);
        const QString name = QLatin1String(family == PasswordFamily::Main ? kCurrentWorkspace : kHistoryWorkspace);
        return workspaceOf(row.workspace, slot, name);
    } catch (const DbError &error) {
        throw DatabaseOpenError(QLatin1String(row.name), error.number(), error.description());
    }
}

// Step 6: the bracketed open.
DatabasePtr openOnce(const OpenerRow &row, Workspace &workspace, const QString &path)
{
    const PasswordFamily family = familyOf(row.file);
    cc::platform::setDataGuardMode(dataGuardModeOf(family));
    GuardBracket bracket(path);
    return workspace.openDatabase(path, false, false, openConnectText(openPassword(family)));
}

// The row's box after a failed attempt; true when the open starts again.
bool answerFailure(const OpenerRow &row, const Failure &failure, int retriesMade)
{
    using namespace cc::ui;
    const QString text = failureBoxText(row.failure);
    const bool retriesLeft = retriesMade < openRetryLimit();
    bool programEnd = false;
    switch (row.failure) {
    case FailureBox::None: break;
    case FailureBox::FileInUse: {
        const Answer answer = messageBox(text, Icon::Critical, Buttons::RetryCancel);
        if (answer == Answer::Retry && retriesLeft)
            return true;
        programEnd = answer != Answer::Retry;
        break;
    }
    case FailureBox::ImportantFile:
        messageBox(text, Icon::Exclamation, Buttons::OK);
        if (retriesLeft)
            return true;
        break;
    case FailureBox::PasswordMismatch:
        messageBox(text, Icon::Critical, Buttons::OK);
        programEnd = true;
        break;
    case FailureBox::IllegalProcedure: messageBox(text, Icon::Critical, Buttons::OK); break;
    case FailureBox::IllegalAccess: messageBox(text, Icon::Information, Buttons::OK); break;
    }
    throw DatabaseOpenError(QLatin1String(row.name), failure.number, failure.description, programEnd);
}

} // namespace

void runOpenPattern(const OpenerRow &row, DatabasePtr &target, SlotDatabases *slot, const QString &year)
{
    installPasswordMigration();
    const ReplacedHandle replaced{std::exchange(target, nullptr)};
    const QString path = databasePath(row.file, year);
    for (int retries = 0;; ++retries) {
        const std::shared_ptr<Workspace> workspace = prepare(row, slot, path);
        Failure failure;
        try {
            target = openOnce(row, *workspace, path);
            return;
        } catch (const DbError &error) {
            failure = {error.number(), error.description()};
        } catch (const std::exception &error) {
            failure = {cc::db::err::Generic, QString::fromLocal8Bit(error.what())};
        }
        answerFailure(row, failure, retries);
    }
}

} // namespace cc::dbaccess
