// The rules a range of days chosen in the month calendar must meet before it
// becomes a week of the calendar, as far as they need no table: its start not
// before today, its length, its first weekday and its place after the end of
// the calendar. Each refusal carries the message the operator is shown.
#pragma once

#include "calendar/year/WeekNumber.h"

#include <QDate>
#include <QString>

#include <optional>

namespace cc::calendar {

struct RangeRefusal {
    QString text;
    bool titled = false;  // shown with the title "Error Message by Vantrel Corporation"

    bool operator==(const RangeRefusal &) const = default;
};

// A chosen range S to E (both included) and what the month calendar tells of
// its start: the week number and the month of S.
struct DateRange {
    QDate start;
    QDate end;

    int days() const { return static_cast<int>(start.daysTo(end)) + 1; }
    int calendarWeek(Qt::DayOfWeek firstDayOfWeek = kFirstDayOfWeek) const
    {
        return internationalWeekNumber(start, firstDayOfWeek);
    }
    int calendarMonth() const { return start.month(); }
    // Nothing chosen: the range is one day.
    bool isEmpty() const { return start == end; }
    bool operator==(const DateRange &) const = default;
};

// Week 1, 52 or 53 in January or in December: the first or last week of a
// year, which may be shorter or longer than seven days.
bool isYearBoundaryRange(int calendarWeek, int calendarMonth);
bool isYearBoundaryRange(const DateRange &range, Qt::DayOfWeek firstDayOfWeek = kFirstDayOfWeek);

// A start before today is refused; today itself is accepted.
std::optional<RangeRefusal> startRefusal(const DateRange &range, const QDate &today);

// A year-boundary range has 4 to 11 days, any other exactly 7.
std::optional<RangeRefusal> lengthRefusal(const DateRange &range, Qt::DayOfWeek firstDayOfWeek = kFirstDayOfWeek);

// A range that is not a year-boundary range starts on the first day of the week.
std::optional<RangeRefusal> weekdayRefusal(const DateRange &range, Qt::DayOfWeek firstDayOfWeek = kFirstDayOfWeek);

// The first week of a period that has none yet starts on the day after the
// calendar's end, unless it starts 8 or more days after it. `firstRowEmpty`:
// the week grid shows no week in its first row.
std::optional<RangeRefusal> nextDayRefusal(const DateRange &range, const std::optional<QDate> &calendarEnd,
                                           bool firstRowEmpty);

} // namespace cc::calendar
