/*
 * Keeps the running service in a function-local static and replaces it on each start: the old one
 * is closed, the calendar values are loaded, and only then is a new one built and put on its port.
 * The password check and the date timer both read calendarState() when they run, so they follow
 * the values in force at that moment.
 */
#include "calendar/service/MasterCalendarService.h"

#include "calendar/year/CalendarLoad.h"
#include "calendar/year/CalendarState.h"
#include "calendar/service/LoginVerdict.h"

#include "db/ComputerSetup.h"
#include "db/DatabaseFiles.h"

#include "platform/os/SystemCalls.h"
#include "platform/settings/Settings.h"
#include "platform/text/Padding.h"
#include "platform/ui/MessageBox.h"

#include <memory>

namespace cc::calendar {

namespace {

constexpr int kDateHoldMilliseconds = 250;

std::unique_ptr<MasterCalendarService> &running()
{
    static std::unique_ptr<MasterCalendarService> service;
    return service;
}

} // namespace

MasterCalendarService::MasterCalendarService(net::DispatchTablePtr table, QObject *parent)
    : QObject(parent)
    , service_(net::Family::MasterCalendar, net::FrameCodec(net::makeVersionTag(db::dataSuffix())), QString())
{
    service_.setPasswordCheck(
        [](QStringView field) { return servicePasswordMatches(field, calendarState().setup); });
    service_.setDispatchTable(std::move(table));
    service_.setGiveUpAfter(net::giveUpFromSettings());
    connect(&dateHold_, &QTimer::timeout, this, &MasterCalendarService::holdWorkingDate);
    dateHold_.start(kDateHoldMilliseconds);
}

bool MasterCalendarService::listen(quint16 port, const QHostAddress &address)
{
    // Stored before the attempt, so listenAgain() has this port and address even when this listen
    // fails.
    port_ = port;
    address_ = address;
    return service_.listen(port, address);
}

bool MasterCalendarService::listenAgain()
{
    // A stored port of 0 means that listen() was given 0 or has not run; the port service_ reports
    // is taken instead.
    return service_.listen(port_ ? port_ : service_.port(), address_);
}

void MasterCalendarService::holdWorkingDate()
{
    const CalendarState &state = calendarState();
    const ModuleLink *own = state.links.entry(kCallsCycleModule);
    const db::ComputerSetupSettings &setup = db::computerSetup();
    // present.has_value() asks only whether a value has been stored, not which one.
    if (!own || !own->present.has_value() || setup.ModuleOfInfoCenter != kCallsCycleModule ||
        own->address != text::trimBlanks(setup.MasterCalenderTCPIP) || !state.workingDate.isValid())
        return;
    // The comparison keeps the system date from being set on every tick of the timer.
    if (os::ProgramClock::today() != state.workingDate)
        os::setSystemDate(state.workingDate);
}

QCoro::Task<MasterCalendarStart> startMasterCalendarService(net::DispatchTablePtr table)
{
    return startMasterCalendarService(std::move(table), settings::Ports::fromSettings().masterCalendar);
}

QCoro::Task<MasterCalendarStart> startMasterCalendarService(net::DispatchTablePtr table, quint16 port,
                                                           QHostAddress address)
{
    // From here masterCalendarService() returns nullptr until the new service is stored, and it
    // stays so after SetupUnreadable.
    stopMasterCalendarService();
    const SetupRead setup = co_await loadCalendarValues();
    if (setup == SetupRead::TableNotOpened)
        co_return MasterCalendarStart::SetupUnreadable;
    running() = std::make_unique<MasterCalendarService>(std::move(table));
    if (!running()->listen(port, address)) {
        co_await ui::messageBox(QLatin1String(kPortTakenText), ui::Icon::Critical);
        co_return MasterCalendarStart::PortTaken;
    }
    co_return MasterCalendarStart::Listening;
}

MasterCalendarService *masterCalendarService()
{
    return running().get();
}

void stopMasterCalendarService()
{
    running().reset();
}

} // namespace cc::calendar
