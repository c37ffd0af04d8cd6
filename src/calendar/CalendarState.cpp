/*
 * Holds the one calendar state of the program and offers its current period to the database layer.
 */
#include "calendar/CalendarState.h"

#include "db/CurrentPeriod.h"

namespace cc::calendar {

CalendarState &calendarState()
{
    static CalendarState state;
    return state;
}

void resetCalendarState()
{
    calendarState() = CalendarState{};
}

void installCurrentPeriodSource()
{
    dbaccess::setCurrentPeriodSource([] {
        // Read afresh on each call, so a reset needs no new installation.
        const CalendarValues &values = calendarState().values;
        if (!values.position.holdsWeek())
            return dbaccess::CurrentPeriod{};
        return dbaccess::CurrentPeriod{values.currentPeriodCode(), values.position.localPeriodMonth};
    });
}

} // namespace cc::calendar
