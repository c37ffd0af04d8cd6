// Year calendars for the tests, laid out as the calendar window lays them out:
// one row per week of the month calendar's numbering (Monday to Sunday), a week
// belongs to the period of the month it starts in (week 1 starting in December
// belongs to period 1), and the last week of each period closes. The years
// 2010 to 2014 have 52 such weeks, in periods of 4 or 5 weeks.
#pragma once

#include "calendar/year/YearCalendar.h"

#include <QDate>

#include <vector>

namespace cc::calendar::testing {

inline YearCalendar fixtureYear(int year)
{
    // Week 1 is the week that holds 4 January.
    const QDate jan4(year, 1, 4);
    const QDate firstMonday = jan4.addDays(1 - jan4.dayOfWeek());
    std::vector<WeekRow> rows;
    // The weeks of the year are those whose Thursday lies in it.
    for (QDate start = firstMonday; start.addDays(3).year() == year; start = start.addDays(7)) {
        WeekRow row;
        row.startDate = start;
        row.endDate = start.addDays(6);
        row.internationalWeek = static_cast<int>(rows.size()) + 1;
        row.localPeriodMonth = start.year() < year ? 1 : start.month();
        rows.push_back(row);
    }
    // Weeks within their period, and the period's last week closing.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].localPeriodWeek = i > 0 && rows[i - 1].localPeriodMonth == rows[i].localPeriodMonth
                                      ? rows[i - 1].localPeriodWeek + 1
                                      : 1;
        const bool lastOfPeriod = i + 1 == rows.size() || rows[i + 1].localPeriodMonth != rows[i].localPeriodMonth;
        rows[i].closingReport = lastOfPeriod ? 1 : 0;
    }
    return YearCalendar(year, rows);
}

inline YearCalendars fixtureYears(int first = 2010, int last = 2014)
{
    YearCalendars calendars;
    for (int year = first; year <= last; ++year)
        calendars.add(fixtureYear(year));
    return calendars;
}

} // namespace cc::calendar::testing
