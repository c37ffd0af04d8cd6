// The close-all before maintenance and at the closing exits, the re-listen
// after it, and the closing of the listeners before the calendar window.
#include "startup/MainWindowLogic.h"

#include "calendar/MasterCalendarService.h"
#include "db/DatabaseHandles.h"
#include "db/Rebuild.h"
#include "net/Service.h"
#include "platform/db/Database.h"
#include "platform/db/Engine.h"
#include "platform/db/Recordset.h"
#include "platform/db/Workspace.h"

#include <QCoro/QCoroTimer>

namespace cc::startup {

namespace {

// The workspace passes end after a whole pass without a failure, or after
// this many passes (a workspace whose close fails every time cannot keep them
// going).
constexpr int kMaxWorkspacePasses = 10;

QCoro::Task<> yieldOnce()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

net::Service *masterCalendarListener()
{
    calendar::MasterCalendarService *master = calendar::masterCalendarService();
    return master ? &master->service() : nullptr;
}

template <class Handle>
void closeHandle(std::shared_ptr<Handle> &handle)
{
    try {
        if (handle)
            handle->close();
    } catch (const std::exception &) {
    }
    handle.reset();
}

// One pass over the engine's workspaces; false when a close failed.
QCoro::Task<bool> workspacePass()
{
    db::Engine &engine = db::Engine::instance();
    for (int i = 0; i < engine.workspaceCount(); ++i) {
        try {
            const std::shared_ptr<db::Workspace> workspace = engine.workspace(i);
            const bool named = i > 0;
            workspace->close();
            if (named)
                --i;  // a closed named workspace leaves the list
        } catch (const std::exception &) {
            co_return false;
        }
        co_await yieldOnce();
    }
    co_return true;
}

} // namespace

QCoro::Task<> MainWindowLogic::closeAllConnectionsAndDatabases()
{
    const auto alive = watch();
    // New requests on connections accepted earlier wait at the gate from now on.
    m_listeners->gate().close();

    // 1. The listeners; accepted connections stay open.
    if (net::Service *master = masterCalendarListener())
        master->stopListening();
    co_await yieldOnce();
    for (ServiceKind kind : {ServiceKind::ClientModule, ServiceKind::UserId, ServiceKind::Transaction}) {
        if (alive.expired())
            co_return;
        m_listeners->closeListener(kind);
        co_await yieldOnce();
    }
    // Requests that were running when the gate closed end first (bounded).
    co_await m_listeners->gate().drained(net::giveUpFromSettings());
    if (alive.expired())
        co_return;

    // 2. The program-wide handles; 3. the handles of the connection slots close
    // with the workspaces that hold them (4 and 5).
    dbaccess::ProgramDatabases &handles = dbaccess::programDatabases();
    closeHandle(handles.SetupRecordset);
    closeHandle(handles.SetupDatabase);
    closeHandle(handles.GlobalCurrentDatabase);
    closeHandle(handles.WorkstationCheckDatabase);

    // 4. Workspace 0.
    try {
        db::Engine::instance().defaultWorkspace()->close();
    } catch (const std::exception &) {
    }
    co_await yieldOnce();

    // 5. The other workspaces, in passes.
    for (int pass = 0; pass < kMaxWorkspacePasses; ++pass) {
        const bool clean = co_await workspacePass();
        if (alive.expired())
            co_return;
        if (clean)
            break;
    }

    // 6. MainLocalZOTA rebuilt by copy.
    try {
        dbaccess::RebuildDatabase(dbaccess::databasePathWithoutExtension(dbaccess::DbFile::MainLocal),
                                  dbaccess::kLocalFamilyFlag);
    } catch (const std::exception &) {
    }

    // 7.
    m_face.unloadProgressWindow();
    m_listeners->setClosedForMaintenance(true);
}

QCoro::Task<> MainWindowLogic::restartListeners()
{
    const auto alive = watch();
    m_listeners->setClosedForMaintenance(false);
    if (calendar::MasterCalendarService *master = calendar::masterCalendarService())
        master->listenAgain();
    co_await yieldOnce();
    for (ServiceKind kind : {ServiceKind::ClientModule, ServiceKind::UserId, ServiceKind::Transaction}) {
        if (alive.expired())
            co_return;
        m_listeners->listenAgain(kind);
        co_await yieldOnce();
    }
    if (alive.expired())
        co_return;
    // The requests held meanwhile are served now, with freshly opened databases.
    m_listeners->gate().open();
}

QCoro::Task<> MainWindowLogic::closeListeners()
{
    const auto alive = watch();
    for (ServiceKind kind : {ServiceKind::ClientModule, ServiceKind::UserId, ServiceKind::Transaction}) {
        if (alive.expired())
            co_return;
        m_listeners->closeListener(kind);
        co_await yieldOnce();
    }
    if (net::Service *master = masterCalendarListener())
        master->stopListening();
    co_await yieldOnce();
}

} // namespace cc::startup
