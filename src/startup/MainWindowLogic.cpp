// The main window's log-in to the info-center, its menus, Refresh and exits.
#include "startup/MainWindowLogic.h"

#include "calendar/editing/CalendarSave.h"
#include "calendar/link/CalendarArrivalHooks.h"
#include "calendar/year/CalendarState.h"
#include "db/Compaction.h"
#include "db/ComputerSetup.h"
#include "db/ServicesGate.h"
#include "db/CurrentPeriod.h"
#include "db/HistoryIndexRepair.h"
#include "master/InUseLocks.h"
#include "platform/os/PostedTurn.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"
#include "startup/ServerPasswordGate.h"
#include "startup/StartValues.h"

#include <QDeadlineTimer>

#include <algorithm>

namespace cc::startup {

namespace {

constexpr int kLinkWaiting = 0;
constexpr int kLinkFailed = 1;
constexpr int kLinkCalendarArrived = 10;

} // namespace

bool closeAndRefreshEndsProgram()
{
    return settings::Settings::value(QStringLiteral("Server/EndAfterCloseAndRefresh"), false).toBool();
}

MainWindowLogic::MainWindowLogic(MainWindowFace &face, QObject *parent)
    : QObject(parent)
    , face_(face)
    , link_(calendar::ConnectToInfoCenter)
{
    // The command runs on its own: its connection's request ends at once, and
    // the close-all it starts waits for no request of its own.
    const auto alive = watch();
    net::CommandHandler closeAndRefresh = [this, alive](net::ConnectionPtr, QString) -> QCoro::Task<> {
        if (!alive.expired())
            closeAndRefreshAllDatabasesNow();
        co_return;
    };
    listeners_ = std::make_unique<ServiceListeners>(composeServices({std::move(closeAndRefresh)}));
    statusRow_ = std::make_unique<StatusRow>(*listeners_);
    // A saved calendar on this server comes back through the info-center.
    calendar::setAfterCalendarSave([this, alive] {
        if (!alive.expired())
            refresh();
    });
    // The calendar arrival's index builds: no limit before the services
    // listen (the start), the whole-file time of the hold while they do.
    calendar::setArrivalIndexBuildLimit([this, alive] {
        if (alive.expired() || !anyServiceListens())
            return QDeadlineTimer(QDeadlineTimer::Forever);
        return QDeadlineTimer(listeners_->gate().holdLimit() / 2);
    });
}

bool MainWindowLogic::anyServiceListens() const
{
    return std::any_of(kListeningOrder.begin(), kListeningOrder.end(),
                       [this](net::Family kind) { return listeners_->isListening(kind); });
}

void MainWindowLogic::repairIndexesBeforeListening(QDeadlineTimer until)
{
    db::repairHistoryIndexes(db::currentPeriodYear(), until);
}

MainWindowLogic::~MainWindowLogic()
{
    retire();
    statusRow_.reset();
    listeners_.reset();
}

void MainWindowLogic::retire()
{
    calendar::setAfterCalendarSave({});
    db::setServicesPause({});
    calendar::setArrivalIndexBuildLimit({});
    life_.reset();
    listeners_->retire();
}

QCoro::Task<calendar::LinkOutcome> MainWindowLogic::connectToInfoCenter()
{
    const auto alive = watch();
    infoCenterRefused_ = false;
    linkState_ = kLinkWaiting;
    const calendar::LinkResult result = co_await link_();
    if (alive.expired())
        co_return result.outcome;
    calendar::calendarState().infoCenterLoginPending = false;
    switch (result.outcome) {
    case calendar::LinkOutcome::CalendarArrived:
        linkState_ = kLinkCalendarArrived;
        break;
    case calendar::LinkOutcome::Refused:
        infoCenterRefused_ = true;
        linkState_ = kLinkFailed;
        break;
    case calendar::LinkOutcome::NoAnswer:
    case calendar::LinkOutcome::ConnectFailed:
    case calendar::LinkOutcome::WrongVersion:
        // A connect that failed at once ends as an info-center that does not answer.
        linkState_ = kLinkFailed;
        break;
    }
    if (linkState_ == kLinkFailed) {
        calendar::calendarState().values.position.localPeriodWeek = 0;
        face_.showMainWindow();
    }
    co_return result.outcome;
}

QCoro::Task<> MainWindowLogic::refresh()
{
    const auto alive = watch();
    // A listener that could not take its port, at the load or after a window
    // or the close-all, is tried again first.
    if (!loading_ && !closing_)
        listeners_->listenWaitingAgain();
    if (listeners_->isListening(net::Family::UserId)) {
        if (closeAndRefreshAbandoned_)
            co_await closeAndRefreshAllDatabasesNow();  // it logs in again at its end
        else
            co_await connectToInfoCenter();
        co_return;
    }
    if (loading_ || closing_)
        co_return;  // the load or the close-all under way opens the services when it can
    calendar::calendarState().infoCenterLoginPending = true;
    co_await formLoad();
}

QCoro::Task<MainWindowLogic::GestureEnd> MainWindowLogic::headerLabelDoubleClicked(int index)
{
    if (!gesture_.labelDoubleClicked(index))
        co_return GestureEnd::Going;
    const auto alive = watch();
    const bool denied = co_await CheckServerPassword(face_.passwordPrompt());
    if (alive.expired() || denied)
        co_return GestureEnd::Refused;
    const bool cleared = co_await master::ClearSubRouteSalesmanInUse();
    co_return cleared ? GestureEnd::Cleared : GestureEnd::Failed;
}

QCoro::Task<> MainWindowLogic::menuItemClicked(MenuItem item)
{
    const auto alive = watch();
    const MenuItemRule &rule = menuItemRule(item);
    if (!rule.calendarTest.isEmpty() && calendar::calendarState().values.currentPeriodCode().isEmpty()) {
        co_await ui::messageBox(rule.calendarTest, ui::Icon::Exclamation);
        co_return;
    }
    const bool denied = co_await CheckServerPassword(face_.passwordPrompt());
    if (alive.expired())
        co_return;
    passwordDenied_ = denied;
    if (passwordDenied_)
        co_return;
    if (rule.closingSentence.isEmpty()) {
        co_await face_.showItemWindow(item);
        co_return;
    }
    const ui::Answer answer =
        co_await ui::messageBox(closingQuestion(rule), ui::Icon::Question, ui::Buttons::YesNo, ui::Answer::No);
    if (alive.expired() || answer != ui::Answer::Yes || closing_)
        co_return;
    closing_ = true;
    const bool closed = co_await closeAllConnectionsAndDatabases();
    if (alive.expired())
        co_return;
    if (!closed) {
        closing_ = false;  // abandoned: the window does not open on files in use
        co_return;
    }
    // The listeners stay closed while the window is open, and the connections
    // accepted earlier are served. A window that works on whole files (back-up
    // and restore) closes the services itself for the files it must, by the
    // pause installed meanwhile.
    listeners_->gate().open();
    installWindowPause();
    co_await face_.showItemWindow(item);
    db::setServicesPause({});
    if (alive.expired())
        co_return;
    // A restore may have put back files without this server's indexes: what
    // fits the whole-file time of a request held from now on is built before
    // the services listen, the rest is left to the next start.
    repairIndexesBeforeListening(QDeadlineTimer(listeners_->gate().holdLimit() / 2));
    co_await restartListeners();
    if (alive.expired())
        co_return;
    closing_ = false;
    co_await connectToInfoCenter();
}

QCoro::Task<bool> MainWindowLogic::exitClicked()
{
    const auto alive = watch();
    if (exitReentry_) {
        exitReentry_ = false;
        co_return false;
    }
    exitCancel_ = false;
    if (db::computerSetup().ShowMasterServer != 0) {
        const ui::Answer answer =
            co_await ui::messageBox(kRefreshQuestion, ui::Icon::Question, ui::Buttons::OKCancel, ui::Answer::Cancel);
        if (alive.expired())
            co_return true;
        if (answer != ui::Answer::OK) {
            face_.endProgram(0);
            co_return true;
        }
        if (!closing_)
            closeCompactAndEnd();
        co_return true;  // the window stays until the program ends
    }
    const ui::Answer answer =
        co_await ui::messageBox(kExitQuestion, ui::Icon::Question, ui::Buttons::OKCancel, ui::Answer::Cancel);
    if (alive.expired())
        co_return true;
    if (answer != ui::Answer::OK) {
        exitCancel_ = true;
        co_return true;
    }
    startValues().PanelFirstShowing = false;
    face_.showLoginPanel();
    exitReentry_ = true;
    face_.unloadMainWindow();
    co_return false;
}

void MainWindowLogic::installWindowPause()
{
    const auto alive = watch();
    db::ServicesPause pause;
    pause.close = [this, alive]() -> QCoro::Task<bool> {
        if (alive.expired())
            co_return false;
        const bool closed = co_await closeAllConnectionsAndDatabases();
        co_return closed;
    };
    // The listeners stay closed until the window goes.
    pause.open = [this, alive] {
        if (!alive.expired())
            listeners_->gate().open();
    };
    db::setServicesPause(std::move(pause));
}

QCoro::Task<bool> MainWindowLogic::closeAllAndCompact(bool servedAfter)
{
    const auto alive = watch();
    closing_ = true;
    face_.setBusy(kPreparingToExit);
    const bool closed = co_await closeAllConnectionsAndDatabases();
    if (alive.expired())
        co_return false;
    if (!closed) {
        closing_ = false;
        face_.closeAllAbandoned();
        co_return false;
    }
    // The indexes first: a file put in place meanwhile serves its reads with
    // them, where a compaction left for the next close costs nothing.
    if (servedAfter)
        repairIndexesBeforeListening(listeners_->gate().wholeFileWorkUntil());
    notDone_ << db::compactCurrentAndHistoryDatabases(listeners_->gate().wholeFileWorkUntil());
    co_return true;
}

QCoro::Task<> MainWindowLogic::closeCompactAndEnd()
{
    // Awaited into a local, not inside the condition: GCC 12 miscompiles the latter.
    const bool compacted = co_await closeAllAndCompact(false);
    if (!compacted)
        co_return;
    face_.endProgram(0);
}

QCoro::Task<> MainWindowLogic::closeAndRefreshAllDatabasesNow()
{
    const auto alive = watch();
    if (closing_)
        co_return;  // a close-all runs already
    closeAndRefreshAbandoned_ = false;
    const bool endsProgram = closeAndRefreshEndsProgram();
    const bool compacted = co_await closeAllAndCompact(!endsProgram);
    if (alive.expired())
        co_return;
    if (!compacted) {
        closeAndRefreshAbandoned_ = true;
        co_return;
    }
    // A signal stopped the compaction: the event loop ends the program next.
    if (os::programEnding())
        co_return;
    if (endsProgram) {
        face_.endProgram(0);
        co_return;
    }
    co_await restartListeners();
    if (alive.expired())
        co_return;
    closing_ = false;
    face_.setIdle(notDone_);
    co_await connectToInfoCenter();
}

} // namespace cc::startup
