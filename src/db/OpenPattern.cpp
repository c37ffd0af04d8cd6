#include "db/OpenPattern.h"

#include "db/FileCreation.h"
#include "db/GuardBracket.h"
#include "db/PasswordFamilies.h"
#include "db/PasswordMigration.h"
#include "db/WorkspaceRegistry.h"

#include "platform/dataguard/DataGuardBracket.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Workspace.h"
#include "platform/os/PostedTurn.h"
#include "platform/ui/MessageBox.h"

#include <optional>
#include <utility>

namespace cc::db {

namespace {

using cc::engine::DbError;
using cc::engine::Workspace;

struct Failure {
    int number = cc::engine::err::Generic;
    QString description;
};

std::shared_ptr<Workspace> workspaceOf(SlotWorkspace which, SlotDatabases *slot, const QString &name)
{
    WorkspaceRegistry &registry = WorkspaceRegistry::instance();
    if (which != SlotWorkspace::Default && !slot)
        cc::engine::raise(cc::engine::err::ObjectInvalid);
    switch (which) {
    case SlotWorkspace::Default: return cc::engine::Engine::instance().defaultWorkspace();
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
            cc::engine::raise(cc::engine::err::InvalidPath, databaseBaseName(row.file));
        if (row.makesFolder)
            MakeDataFolder();
        cc::dataguard::setDataGuardMode(dataGuardModeOf(family));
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
    cc::dataguard::setDataGuardMode(dataGuardModeOf(family));
    GuardBracket bracket(path);
    return workspace.openDatabase(path, false, false, openConnectText(openPassword(family)));
}

// Steps 1 to 6 once: nothing when the file is open in `target`, else the
// failure of step 6 (a failure of steps 1 to 5 is thrown).
std::optional<Failure> attemptOpen(const OpenerRow &row, DatabasePtr &target, SlotDatabases *slot,
                                   const QString &path)
{
    const std::shared_ptr<Workspace> workspace = prepare(row, slot, path);
    try {
        target = openOnce(row, *workspace, path);
        return std::nullopt;
    } catch (const DbError &error) {
        return Failure{error.number(), error.description()};
    } catch (const std::exception &error) {
        return Failure{cc::engine::err::Generic, QString::fromLocal8Bit(error.what())};
    }
}

[[noreturn]] void failOpen(const OpenerRow &row, const Failure &failure, bool programEnd = false)
{
    throw DatabaseOpenError(QLatin1String(row.name), failure.number, failure.description, programEnd);
}

// The row's box after a failed attempt; true when the open starts again, else
// the task ends with DatabaseOpenError.
QCoro::Task<bool> answerFailure(OpenerRow row, Failure failure, int retriesMade)
{
    using namespace cc::ui;
    // Refused because the program ends (a re-key of the data guard's bracket):
    // no fault of the file, nothing to tell.
    if (failure.number == cc::engine::err::ProgramEnds)
        failOpen(row, failure);
    const QString text = failureBoxText(row.failure);
    const bool retriesLeft = retriesMade < openRetryLimit();
    // Once the program's end has begun (it may have closed the box) the open
    // is not tried again: the files are about to close.
    const auto mayRetry = [retriesLeft] { return retriesLeft && !os::programEnding(); };
    bool programEnd = false;
    switch (row.failure) {
    case FailureBox::None: break;
    case FailureBox::FileInUse: {
        const Answer answer = co_await messageBox(text, Icon::Critical, Buttons::RetryCancel);
        if (answer == Answer::Retry && mayRetry())
            co_return true;
        programEnd = answer != Answer::Retry;
        break;
    }
    case FailureBox::ImportantFile:
        co_await messageBox(text, Icon::Exclamation, Buttons::OK);
        if (mayRetry())
            co_return true;
        break;
    case FailureBox::PasswordMismatch:
        co_await messageBox(text, Icon::Critical, Buttons::OK);
        programEnd = true;
        break;
    case FailureBox::IllegalProcedure: co_await messageBox(text, Icon::Critical, Buttons::OK); break;
    case FailureBox::IllegalAccess: co_await messageBox(text, Icon::Information, Buttons::OK); break;
    }
    failOpen(row, failure, programEnd);
}

// The slot keeps its handles between requests: a handle still open on the same file
// serves again, without the folder, creation, workspace and password steps (they
// ran when it was opened). A close-all or maintenance closes it, and the next
// request opens the file afresh.
bool stillOpen(const DatabasePtr &target, const QString &path)
{
    return target && target->isOpen() && !path.isEmpty() && target->name() == path;
}

} // namespace

QCoro::Task<> runOpenPattern(OpenerRow row, DatabasePtr &target, SlotDatabases *slot, QString year)
{
    const QString path = databasePath(row.file, year);
    if (stillOpen(target, path))
        co_return;
    installPasswordMigration();
    const ReplacedHandle replaced{std::exchange(target, nullptr)};
    for (int retries = 0;; ++retries) {
        const std::optional<Failure> failure = attemptOpen(row, target, slot, path);
        if (!failure)
            co_return;
        // Ends the task with the failure unless the box lets the open start again.
        co_await answerFailure(row, *failure, retries);
    }
}

void runOpenPatternWithoutBox(const OpenerRow &row, DatabasePtr &target, SlotDatabases *slot, const QString &year)
{
    Q_ASSERT(row.failure == FailureBox::None);
    const QString path = databasePath(row.file, year);
    if (stillOpen(target, path))
        return;
    installPasswordMigration();
    const ReplacedHandle replaced{std::exchange(target, nullptr)};
    if (const std::optional<Failure> failure = attemptOpen(row, target, slot, path))
        failOpen(row, *failure);
}

} // namespace cc::db
