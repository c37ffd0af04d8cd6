// What the operator of a new info-center enters in the calendar window before
// the modules can log in, for a start without anyone at the screen: this
// module's entry of the module map (its address and link password) and a
// standard year calendar. Asked for with the setting [Unattended]
// MakeCalendar=1; nothing that exists is changed.
#pragma once

#include "calendar/year/YearCalendar.h"

#include <QDate>

#include <vector>

namespace cc::startup {

// The standard calendar of a year: its weeks from Monday to Sunday, numbered
// as the month calendar numbers them (week 1 is the first with four days in
// the year), 52 of them, or 53 when the month calendar gives the year a week
// 53; so every week has seven days, as the calendar window's rules ask, and
// the weeks of one year continue those of the year before. Each quarter holds
// periods of 4, 4 and 5 weeks (the last quarter of a 53-week year 4, 5 and 5,
// so that no period has more weeks than the period lists carry); the last
// week of each period is its closing week.
std::vector<calendar::WeekRow> standardYearCalendar(int year);

// Whether the settings ask for it.
bool makeCalendarAsked();

// On a computer set up as its own info-center (module 4): the module map's
// entry of module 4 when it has no address (MasterCalenderTCPIP and
// RemoteTCPIPPassword), and the year tables of the calendar years of the
// working date and of the year after, when they are missing or empty. Other
// computers are left alone. Failures reach the caller (engine::DbError).
void makeUnattendedCalendar(const QDate &workingDate);

} // namespace cc::startup
