// The calendar's handlers, installed into the master calendar service's
// dispatch by the start-up's composition root.
#pragma once

#include "calendar/service/MasterCalendarDispatch.h"

namespace cc::calendar {

void installCalendar(MasterCalendarDispatch &masterCalendar);

} // namespace cc::calendar
