// The close-all before maintenance and at the closing exits, the re-listen
// after it, and the closing of the listeners before the calendar window.
//
// The files are closed only once every request that was running has ended.
// When some still run after [Net] GiveUpSeconds, the close-all is abandoned:
// the listeners listen again, the gate opens, a box says so and nothing is
// closed; the caller does not go on with what was to follow the close.
#include "startup/MainWindowLogic.h"

#include "calendar/service/MasterCalendarService.h"
#include "db/DatabaseFiles.h"
#include "db/DatabaseHandles.h"
#include "db/MaintenanceFiles.h"
#include "db/Rebuild.h"
#include "net/Service.h"
#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Workspace.h"
#include "platform/os/PostedTurn.h"
#include "platform/ui/MessageBox.h"

#include <QFileInfo>


namespace cc::startup {

namespace {

// The workspace passes end after a whole pass without a failure, or after
// this many passes (a workspace whose close fails every time cannot keep them
// going).
constexpr int kMaxWorkspacePasses = 10;

// A turn of the loop between two steps, so that the events that came
// meanwhile are served; false once the program ends. The callers look at
// their window's life after it (the windows go first at the program's end).
QCoro::Task<bool> yieldOnce()
{
    const bool goesOn = co_await os::postedTurn();
    co_return goesOn;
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

// What listened when the close-all began: the same listen again when it is
// abandoned.
struct ListeningBefore {
    bool masterCalendar = false;
    std::array<bool, 3> services{};
};

ListeningBefore listeningNow(const ServiceListeners &listeners)
{
    ListeningBefore before;
    if (net::Service *master = masterCalendarListener())
        before.masterCalendar = master->isListening();
    for (net::Family kind : kListeningOrder)
        before.services[listeningIndex(kind)] = listeners.isListening(kind);
    return before;
}

// An abandoned close-all: what listened before listens again, and the
// requests held at the gate meanwhile are served with the files that stayed
// open. `alive` is the window's life: the listeners go with it.
QCoro::Task<> listenAsBefore(ServiceListeners &listeners, ListeningBefore before, std::weak_ptr<bool> alive)
{
    if (before.masterCalendar)
        listeners.listenMasterCalendarAgain();
    co_await yieldOnce();
    for (net::Family kind : {net::Family::ClientModule, net::Family::UserId, net::Family::Transaction}) {
        if (alive.expired())
            co_return;
        if (before.services[listeningIndex(kind)])
            listeners.listenAgain(kind);
        co_await yieldOnce();
    }
    if (alive.expired())
        co_return;
    listeners.gate().open();
}

// One pass over the engine's workspaces; false when a close failed.
QCoro::Task<bool> workspacePass()
{
    engine::Engine &engine = engine::Engine::instance();
    for (int i = 0; i < engine.workspaceCount(); ++i) {
        try {
            const std::shared_ptr<engine::Workspace> workspace = engine.workspace(i);
            const bool named = i > 0;
            workspace->close();
            if (named)
                --i;  // a closed named workspace leaves the list
        } catch (const std::exception &) {
            co_return false;
        }
        const bool goesOn = co_await yieldOnce();
        if (!goesOn)
            co_return false;
    }
    co_return true;
}

} // namespace

QString closeAllAbandonedText(int running, std::chrono::milliseconds waited)
{
    const QString requests = running == 1 ? QStringLiteral("1 request was")
                                          : QStringLiteral("%1 requests were").arg(running);
    return QStringLiteral("The databases were not closed: %1 still running after %2 seconds. "
                          "The services stay open; Refresh or the next close tries again.")
        .arg(requests)
        .arg(double(waited.count()) / 1000);
}

QCoro::Task<bool> MainWindowLogic::closeAllConnectionsAndDatabases()
{
    const auto alive = watch();
    notDone_.clear();
    const ListeningBefore before = listeningNow(*listeners_);
    // New requests on connections accepted earlier wait at the gate from now on.
    listeners_->gate().close();

    // 1. The listeners; accepted connections stay open, and so do those queued
    // for a listener as it closes, which it takes in first: their requests wait
    // at the gate with the others'.
    if (net::Service *master = masterCalendarListener())
        master->stopListening();
    co_await yieldOnce();
    for (net::Family kind : {net::Family::ClientModule, net::Family::UserId, net::Family::Transaction}) {
        if (alive.expired())
            co_return false;
        listeners_->closeListener(kind);
        co_await yieldOnce();
    }
    // The window (and its listeners) may have gone during the last turn: the
    // program's end deletes it before it delivers that turn.
    if (alive.expired())
        co_return false;
    // Requests that were running when the gate closed end first; a file is
    // never closed under one that still runs.
    const std::chrono::milliseconds giveUp = net::giveUpFromSettings();
    const bool drained = co_await listeners_->gate().drained(giveUp);
    if (alive.expired())
        co_return false;
    if (!drained) {
        const int running = listeners_->gate().running();
        co_await listenAsBefore(*listeners_, before, alive);
        if (alive.expired())
            co_return false;
        co_await ui::messageBox(closeAllAbandonedText(running, giveUp), ui::Icon::Exclamation);
        co_return false;
    }

    // 2. The program-wide handles; 3. the handles of the connection slots close
    // with the workspaces that hold them (4 and 5).
    db::ProgramDatabases &handles = db::programDatabases();
    closeHandle(handles.SetupRecordset);
    closeHandle(handles.SetupDatabase);
    closeHandle(handles.GlobalCurrentDatabase);
    closeHandle(handles.WorkstationCheckDatabase);

    // 4. Workspace 0.
    try {
        engine::Engine::instance().defaultWorkspace()->close();
    } catch (const std::exception &) {
    }
    co_await yieldOnce();

    // 5. The other workspaces, in passes.
    for (int pass = 0; pass < kMaxWorkspacePasses; ++pass) {
        const bool clean = co_await workspacePass();
        if (alive.expired())
            co_return false;
        if (clean)
            break;
    }

    // 6. MainLocalZOTA rebuilt by copy. A failure leaves the file as it was
    // and is named; where the file could neither take its new copy nor be put
    // back, the program's end has begun and nothing more works on the files.
    const QString mainLocal = db::databasePathWithoutExtension(db::DbFile::MainLocal);
    QString notRebuilt;
    try {
        notRebuilt = db::RebuildDatabase(mainLocal, db::kLocalFamilyFlag);
    } catch (const std::exception &error) {
        notRebuilt = QString::fromStdString(error.what());
    }
    if (!notRebuilt.isEmpty()) {
        notDone_ << QStringLiteral("%1 is not rebuilt: %2")
                        .arg(QFileInfo(db::databasePath(db::DbFile::MainLocal)).fileName(), notRebuilt);
        db::noteMaintenance(notDone_.last());
    }
    if (os::programEnding())
        co_return false;

    // 7.
    face_.unloadProgressWindow();
    listeners_->setClosedForMaintenance(true);
    co_return true;
}

QCoro::Task<> MainWindowLogic::restartListeners()
{
    const auto alive = watch();
    listeners_->setClosedForMaintenance(false);
    // A listener whose port cannot be taken waits for Refresh (ServiceListeners).
    listeners_->listenMasterCalendarAgain();
    co_await yieldOnce();
    for (net::Family kind : {net::Family::ClientModule, net::Family::UserId, net::Family::Transaction}) {
        if (alive.expired())
            co_return;
        listeners_->listenAgain(kind);
        co_await yieldOnce();
    }
    if (alive.expired())
        co_return;
    // The requests held meanwhile are served now, with freshly opened databases.
    listeners_->gate().open();
}

QCoro::Task<> MainWindowLogic::closeListeners()
{
    const auto alive = watch();
    for (net::Family kind : {net::Family::ClientModule, net::Family::UserId, net::Family::Transaction}) {
        if (alive.expired())
            co_return;
        listeners_->closeListener(kind);
        co_await yieldOnce();
    }
    if (net::Service *master = masterCalendarListener())
        master->stopListening();
    co_await yieldOnce();
}

} // namespace cc::startup
