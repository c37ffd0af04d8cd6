// The main window's log-in to the info-center, its menus, Refresh and exits.
#include "startup/MainWindowLogic.h"

#include "calendar/CalendarSave.h"
#include "calendar/CalendarState.h"
#include "db/Compaction.h"
#include "db/ComputerSetup.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"
#include "startup/ServerPasswordGate.h"
#include "startup/StartValues.h"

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
    , m_face(face)
    , m_link(calendar::ConnectToInfoCenter)
{
    // The command runs on its own: its connection's request ends at once, and
    // the close-all it starts waits for no request of its own.
    const auto alive = watch();
    net::CommandHandler closeAndRefresh = [this, alive](net::ConnectionPtr, QString) -> QCoro::Task<> {
        if (!alive.expired())
            closeAndRefreshAllDatabasesNow();
        co_return;
    };
    m_listeners = std::make_unique<ServiceListeners>(composeServices({std::move(closeAndRefresh)}));
    m_statusRow = std::make_unique<StatusRow>(*m_listeners);
    // A saved calendar on this server comes back through the info-center.
    calendar::setAfterCalendarSave([this, alive] {
        if (!alive.expired())
            refresh();
    });
}

MainWindowLogic::~MainWindowLogic()
{
    calendar::setAfterCalendarSave({});
    m_life.reset();
    m_statusRow.reset();
    m_listeners.reset();
}

QCoro::Task<calendar::LinkOutcome> MainWindowLogic::connectToInfoCenter()
{
    const auto alive = watch();
    m_infoCenterRefused = false;
    m_linkState = kLinkWaiting;
    const calendar::LinkResult result = co_await m_link();
    if (alive.expired())
        co_return result.outcome;
    calendar::calendarState().InfoCenterLoginPending = false;
    switch (result.outcome) {
    case calendar::LinkOutcome::CalendarArrived:
        m_linkState = kLinkCalendarArrived;
        break;
    case calendar::LinkOutcome::Refused:
        m_infoCenterRefused = true;
        m_linkState = kLinkFailed;
        break;
    case calendar::LinkOutcome::NoAnswer:
    case calendar::LinkOutcome::ConnectFailed:
    case calendar::LinkOutcome::WrongVersion:
        // A connect that failed at once ends as an info-center that does not answer.
        m_linkState = kLinkFailed;
        break;
    }
    if (m_linkState == kLinkFailed) {
        calendar::calendarState().values.position.localPeriodWeek = 0;
        m_face.showMainWindow();
    }
    co_return result.outcome;
}

QCoro::Task<> MainWindowLogic::refresh()
{
    const auto alive = watch();
    if (m_listeners->isListening(net::Family::UserId)) {
        if (m_closeAndRefreshAbandoned)
            co_await closeAndRefreshAllDatabasesNow();  // it logs in again at its end
        else
            co_await connectToInfoCenter();
        co_return;
    }
    if (m_loading || m_closing)
        co_return;  // the load or the close-all under way opens the services when it can
    calendar::calendarState().InfoCenterLoginPending = true;
    co_await formLoad();
}

QCoro::Task<> MainWindowLogic::menuItemClicked(MenuItem item)
{
    const auto alive = watch();
    const MenuItemRule &rule = menuItemRule(item);
    if (!rule.calendarTest.isEmpty() && calendar::calendarState().values.currentPeriodCode().isEmpty()) {
        co_await ui::messageBox(rule.calendarTest, ui::Icon::Exclamation);
        co_return;
    }
    const bool denied = co_await CheckServerPassword(m_face.passwordPrompt());
    if (alive.expired())
        co_return;
    m_passwordDenied = denied;
    if (m_passwordDenied)
        co_return;
    if (rule.closingSentence.isEmpty()) {
        co_await m_face.showItemWindow(item);
        co_return;
    }
    const ui::Answer answer =
        co_await ui::messageBox(closingQuestion(rule), ui::Icon::Question, ui::Buttons::YesNo, ui::Answer::No);
    if (alive.expired() || answer != ui::Answer::Yes || m_closing)
        co_return;
    m_closing = true;
    const bool closed = co_await closeAllConnectionsAndDatabases();
    if (alive.expired())
        co_return;
    if (!closed) {
        m_closing = false;  // abandoned: the window does not open on files in use
        co_return;
    }
    co_await m_face.showItemWindow(item);
    if (alive.expired())
        co_return;
    co_await restartListeners();
    if (alive.expired())
        co_return;
    m_closing = false;
    co_await connectToInfoCenter();
}

QCoro::Task<bool> MainWindowLogic::exitClicked()
{
    const auto alive = watch();
    if (m_exitReentry) {
        m_exitReentry = false;
        co_return false;
    }
    m_exitCancel = false;
    if (db::computerSetup().ShowMasterServer != 0) {
        const ui::Answer answer =
            co_await ui::messageBox(kRefreshQuestion, ui::Icon::Question, ui::Buttons::OKCancel, ui::Answer::Cancel);
        if (alive.expired())
            co_return true;
        if (answer != ui::Answer::OK) {
            m_face.endProgram(0);
            co_return true;
        }
        if (!m_closing)
            closeCompactAndEnd();
        co_return true;  // the window stays until the program ends
    }
    const ui::Answer answer =
        co_await ui::messageBox(kExitQuestion, ui::Icon::Question, ui::Buttons::OKCancel, ui::Answer::Cancel);
    if (alive.expired())
        co_return true;
    if (answer != ui::Answer::OK) {
        m_exitCancel = true;
        co_return true;
    }
    startValues().PanelFirstShowing = false;
    m_face.showLoginPanel();
    m_exitReentry = true;
    m_face.unloadMainWindow();
    co_return false;
}

QCoro::Task<bool> MainWindowLogic::closeAllAndCompact()
{
    const auto alive = watch();
    m_closing = true;
    m_face.setBusy(kPreparingToExit);
    const bool closed = co_await closeAllConnectionsAndDatabases();
    if (alive.expired())
        co_return false;
    if (!closed) {
        m_closing = false;
        m_face.closeAllAbandoned();
        co_return false;
    }
    db::CompactCurrentAndHistoryDatabases();
    co_return true;
}

QCoro::Task<> MainWindowLogic::closeCompactAndEnd()
{
    // Awaited into a local, not inside the condition: GCC 12 miscompiles the latter.
    const bool compacted = co_await closeAllAndCompact();
    if (!compacted)
        co_return;
    m_face.endProgram(0);
}

QCoro::Task<> MainWindowLogic::closeAndRefreshAllDatabasesNow()
{
    const auto alive = watch();
    if (m_closing)
        co_return;  // a close-all runs already
    m_closeAndRefreshAbandoned = false;
    const bool endsProgram = closeAndRefreshEndsProgram();
    const bool compacted = co_await closeAllAndCompact();
    if (alive.expired())
        co_return;
    if (!compacted) {
        m_closeAndRefreshAbandoned = true;
        co_return;
    }
    if (endsProgram) {
        m_face.endProgram(0);
        co_return;
    }
    co_await restartListeners();
    if (alive.expired())
        co_return;
    m_closing = false;
    m_face.setIdle();
    co_await connectToInfoCenter();
}

} // namespace cc::startup
