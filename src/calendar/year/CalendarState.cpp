/*
 * Holds the program's single CalendarState, built on first use, and lends its current period to
 * the history openers.
 */
#include "calendar/year/CalendarState.h"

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
    // Reads the state at each call, so later recomputations show without installing again.
    db::setCurrentPeriodSource([] {
        const CalendarValues &values = calendarState().values;
        if (!values.position.holdsWeek())
            return db::CurrentPeriod{};
        return db::CurrentPeriod{values.currentPeriodCode(), values.position.localPeriodMonth};
    });
}

} // namespace cc::calendar
