// The master calendar service's dispatch table with the calendar's handlers, as
// the start-up's composition root makes it.
#pragma once

#include "calendar/CalendarInstall.h"
#include "calendar/service/MasterCalendarDispatch.h"

namespace cc::calendar::testing {

inline net::DispatchTablePtr masterCalendarTable()
{
    MasterCalendarDispatch dispatch;
    installCalendar(dispatch);
    return dispatch.table();
}

} // namespace cc::calendar::testing
