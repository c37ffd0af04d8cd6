/*
 * Binds the request texts of the master calendar service to their handlers; both log-in texts
 * share logInRequest, and kAnyOtherText gets answerOtherText.
 */
#include "calendar/CalendarInstall.h"

#include "calendar/service/MasterCalendarCommands.h"

namespace cc::calendar {

void installCalendar(MasterCalendarDispatch &masterCalendar)
{
    install(masterCalendar, wire::kGetCalenderInfo, logInRequest);
    install(masterCalendar, wire::kServerInventory, logInRequest);
    install(masterCalendar, wire::kGetConnectionMap, sendModuleMap);
    install(masterCalendar, kAnyOtherText, answerOtherText);
}

} // namespace cc::calendar
