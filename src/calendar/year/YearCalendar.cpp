/*
 * Answers lookups on year tables held in memory by scanning their stored rows, with one table kept
 * per year. Period queries return copies, while the week and table lookups return pointers into
 * the containers, so a pointer must not outlive the object it came from.
 */
#include "calendar/year/YearCalendar.h"

#include <algorithm>

namespace cc::calendar {

const WeekRow *YearCalendar::week(int internationalWeek) const
{
    for (const WeekRow &row : rows_)
        if (row.internationalWeek == internationalWeek)
            return &row;
    return nullptr;
}

std::vector<WeekRow> YearCalendar::periodInStoredOrder(int period) const
{
    std::vector<WeekRow> rows;
    std::copy_if(rows_.begin(), rows_.end(), std::back_inserter(rows),
                 [period](const WeekRow &row) { return row.localPeriodMonth == period; });
    return rows;
}

std::vector<WeekRow> YearCalendar::periodInWeekOrder(int period) const
{
    std::vector<WeekRow> rows = periodInStoredOrder(period);
    // The sort must be stable, or rows sharing a week number could lose their stored order.
    std::stable_sort(rows.begin(), rows.end(), [](const WeekRow &a, const WeekRow &b) {
        return a.internationalWeek < b.internationalWeek;
    });
    return rows;
}

void YearCalendars::add(YearCalendar calendar)
{
    const int year = calendar.year();
    // A second calendar for the same year replaces the first.
    tables_.insert_or_assign(year, std::move(calendar));
}

const YearCalendar *YearCalendars::table(int year) const
{
    const auto found = tables_.find(year);
    return found == tables_.end() ? nullptr : &found->second;
}

} // namespace cc::calendar
