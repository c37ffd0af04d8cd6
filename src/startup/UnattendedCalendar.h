// What the operator of a new info-center enters in the calendar window before
// the modules can log in, for a start without anyone at the screen: this
// module's entry of the module map (its address and link password) and a
// standard year calendar. Asked for with the setting [Unattended]
// MakeCalendar=1; nothing that exists is changed.
#pragma once

#include "calendar/year/YearCalendar.h"

#include <QDate>

#include <array>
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

// The years whose standard calendars are made on the working date: the year
// its week belongs to and the year after. On an early-January day of the last
// week of the year before (1 to 3 January 2027 lie in week 53 of 2026), that
// is the year before and this one: the year before holds today's week, this
// one is the year that the start's year-calendar check looks for.
std::array<int, 2> standardCalendarYears(const QDate &workingDate);

// Whether the settings ask for it.
bool makeCalendarAsked();

// On a computer set up as its own info-center (module 4): the module map's
// entry of module 4 when it has no address (MasterCalenderTCPIP and
// RemoteTCPIPPassword), and the year tables of the standard calendar years
// of the working date (above), when they are missing or empty. Other
// computers are left alone. Failures reach the caller (engine::DbError).
void makeUnattendedCalendar(const QDate &workingDate);

} // namespace cc::startup
