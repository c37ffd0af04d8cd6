/*
 * Runs the main window's logic for a start with no screen and tells its outcome as lines on
 * standard error. start() makes the calendar if asked and then runs the load; logic_ calls back
 * through the MainWindowFace methods, which answer without waiting for anyone. A load that ends
 * with services shut, or a later failed listen, arms refresh_, whose timeout runs the logic's
 * refresh. One timer serves all of these, so several failures close together lead to one Refresh.
 */
#include "startup/UnattendedMainWindow.h"

#include "calendar/year/CalendarState.h"
#include "platform/os/StartSteps.h"
#include "platform/os/SystemCalls.h"
#include "platform/settings/Settings.h"
#include "startup/SetupFiles.h"
#include "startup/UnattendedCalendar.h"

#include <QPointer>

#include <cstdio>

namespace cc::startup {

namespace {

void announce(const QString &line)
{
    std::fprintf(stderr, "ccserver: %s\n", qPrintable(line));
    std::fflush(stderr);
}

constexpr int kCalendarLeftUnsaved = 5;

QString servicesListenText()
{
    const settings::Ports ports = settings::Ports::fromSettings();
    return QStringLiteral("the services listen on ports %1 (user-ID), %2 (transaction) and %3 (client-module)")
        .arg(ports.userId)
        .arg(ports.transaction)
        .arg(ports.clientModule);
}

// True when each service in kListeningOrder listens and none is still waiting; after a Refresh the
// line with the ports is written on this condition.
bool everyServiceListens(const ServiceListeners &listeners)
{
    for (net::Family kind : kListeningOrder) {
        if (!listeners.isListening(kind))
            return false;
    }
    return !listeners.anyWaiting();
}

} // namespace

std::chrono::milliseconds unattendedRefreshInterval()
{
    const double seconds = settings::Settings::value(QStringLiteral("Unattended/RefreshSeconds"), 60).toDouble();
    // Written as a negation so that NaN is caught too; text that is no number reads as 0. 0.5
    // gives 500 ms, while 0.0004 is cut to 0 ms, which refreshLater also takes as no refresh.
    if (!(seconds > 0))
        return std::chrono::milliseconds(0);
    return std::chrono::milliseconds(static_cast<qint64>(seconds * 1000));
}

UnattendedMainWindow::UnattendedMainWindow(EndProgram endProgram, QObject *parent)
    : QObject(parent)
    , endProgram_(std::move(endProgram))
    , logic_(std::make_unique<MainWindowLogic>(*this))
{
    refresh_.setSingleShot(true);
    connect(&refresh_, &QTimer::timeout, this, [this] { logic_->refresh(); });
    // A load says how it ended (loadEnded); a listen again after the close-all
    // or a Refresh says it here.
    connect(&logic_->listeners(), &ServiceListeners::listenFailed, this,
            [this](net::Family kind, quint16 port, const QString &error) {
                // During a load, loadEnded reports the outcome and arms the timer; going on here
                // would report the failure twice.
                if (logic_->loading())
                    return;
                announce(cannotListenText(kind, port, error));
                refreshLater();
            });
    // A Refresh that opened what waited says so, as the load does.
    connect(&logic_->listeners(), &ServiceListeners::waitingChanged, this, [this](net::Family, bool waiting) {
        if (!waiting && !logic_->loading() && everyServiceListens(logic_->listeners()))
            announce(servicesListenText());
    });
}

// Members go in reverse order of declaration: refresh_ before logic_, so no timeout reaches a
// logic that is gone, and logic_ before prompt_, which it gets through passwordPrompt().
UnattendedMainWindow::~UnattendedMainWindow() = default;

QCoro::Task<> UnattendedMainWindow::start()
{
    // The window may be gone when the calendar work ends, so logic_ is touched after the wait only
    // if alive still holds.
    const QPointer<UnattendedMainWindow> alive(this);
    if (makeCalendarAsked()) {
        // A refused step ends the start here, without a load.
        if (!os::startStepBegins(u"MakeUnattendedCalendar"))
            co_return;
        co_await runDatabaseWork([]() -> QCoro::Task<> {
            QDate today = calendar::calendarState().workingDate;
            if (!today.isValid())
                today = os::ProgramClock::today();
            makeUnattendedCalendar(today);
            co_return;
        }());
    }
    if (alive)
        co_await logic_->formLoad();
}

void UnattendedMainWindow::loadEnded(LoadEnd end)
{
    switch (end) {
    case LoadEnd::Listening:
        announce(servicesListenText());
        break;
    case LoadEnd::NoCalendar:
        announce(QStringLiteral("no calendar position: the services do not listen"));
        break;
    case LoadEnd::ListenFailed:
        announce(QStringLiteral("a port of the services cannot be taken: the services after it do not listen"));
        break;
    case LoadEnd::Refused:
        announce(QStringLiteral("the info-center refused the log-in: the services do not listen"));
        break;
    // Neither of these two endings writes a line or leads to another try: the return skips the
    // timer below.
    case LoadEnd::ProgramEnded:
    case LoadEnd::Superseded:
        return;
    }
    const ServiceListeners &listeners = logic_->listeners();
    if (!listeners.isListening(net::Family::UserId) || listeners.anyWaiting())
        refreshLater();
}

void UnattendedMainWindow::refreshLater()
{
    const std::chrono::milliseconds interval = unattendedRefreshInterval();
    if (interval.count() <= 0)
        return;
    announce(QStringLiteral("Refresh in %1 seconds").arg(double(interval.count()) / 1000));
    // Starting a timer that already runs begins its full interval anew.
    refresh_.start(interval);
}

QCoro::Task<int> UnattendedMainWindow::showCalendarWindow()
{
    announce(QStringLiteral("the year calendar is missing; the calendar window is not shown unattended "
                       "([Unattended] MakeCalendar=1 makes a standard one)"));
    co_return kCalendarLeftUnsaved;
}

QCoro::Task<> UnattendedMainWindow::showItemWindow(MenuItem item)
{
    announce(QStringLiteral("the window %1 is not shown unattended").arg(menuItemRule(item).window));
    co_return;
}

void UnattendedMainWindow::setBusy(const QString &caption)
{
    announce(caption);
}

void UnattendedMainWindow::setIdle(const QStringList &notDone)
{
    if (notDone.isEmpty())
        announce(QStringLiteral("the databases are closed, compacted and open to the services again"));
    else
        announce(QStringLiteral("the databases are closed and open to the services again, and not all was done: ")
                 + notDone.join(QStringLiteral("; ")));
}

void UnattendedMainWindow::endProgram(int exitCode)
{
    refresh_.stop();
    if (endProgram_)
        endProgram_(exitCode);
}

} // namespace cc::startup
