/*
 * Tests a chosen range against one rule per function, each returning a refusal with its message,
 * or nothing when the range passes. The checks share no state and do not call each other. The
 * length and weekday rules first ask whether the range lies at a year boundary, judged by its
 * start alone, and loosen or drop their demand if it does.
 */
#include "calendar/year/WeekRangeRules.h"

#include "calendar/editing/CalendarWindowTexts.h"

#include "platform/text/DateFormat.h"
#include "platform/text/Stamps.h"

namespace cc::calendar {

namespace {

constexpr int kWeekDays = 7;
constexpr int kShortestBoundaryWeek = 4;
constexpr int kLongestBoundaryWeek = 11;
// A first week starting this many days after the calendar's end or later is
// not held to the next-day rule.
constexpr int kNextDayReach = 8;

RangeRefusal plain(const char *text)
{
    return {QLatin1String(text), false};
}

} // namespace

bool isYearBoundaryRange(int calendarWeek, int calendarMonth)
{
    const bool boundaryWeek = calendarWeek == 1 || calendarWeek == 52 || calendarWeek == 53;
    const bool boundaryMonth = calendarMonth == 1 || calendarMonth == 12;
    return boundaryWeek && boundaryMonth;
}

bool isYearBoundaryRange(const DateRange &range, Qt::DayOfWeek firstDayOfWeek)
{
    return isYearBoundaryRange(range.calendarWeek(firstDayOfWeek), range.calendarMonth());
}

std::optional<RangeRefusal> startRefusal(const DateRange &range, const QDate &today)
{
    if (range.start < today)
        return plain(windowtext::kStartBeforeToday);
    return std::nullopt;
}

std::optional<RangeRefusal> lengthRefusal(const DateRange &range, Qt::DayOfWeek firstDayOfWeek)
{
    // Both end days count, so Monday to Sunday gives 7, and a one-day choice gives 1 and is
    // refused in either branch.
    const int days = range.days();
    if (isYearBoundaryRange(range, firstDayOfWeek)) {
        if (days < kShortestBoundaryWeek || days > kLongestBoundaryWeek)
            return RangeRefusal{QLatin1String(windowtext::kBoundaryLength), true};
        return std::nullopt;
    }
    if (days != kWeekDays)
        return RangeRefusal{QLatin1String(windowtext::kSevenDays), true};
    return std::nullopt;
}

std::optional<RangeRefusal> weekdayRefusal(const DateRange &range, Qt::DayOfWeek firstDayOfWeek)
{
    if (isYearBoundaryRange(range, firstDayOfWeek) || range.start.dayOfWeek() == firstDayOfWeek)
        return std::nullopt;
    return RangeRefusal{QLatin1String(windowtext::kStartWeekday) + text::weekdayName(firstDayOfWeek) +
                            QLatin1Char('.'),
                        false};
}

std::optional<RangeRefusal> nextDayRefusal(const DateRange &range, const std::optional<QDate> &calendarEnd,
                                           bool firstRowEmpty)
{
    // Without a known calendar end there is nothing to follow on from.
    if (!calendarEnd || !calendarEnd->isValid())
        return std::nullopt;
    const qint64 after = calendarEnd->daysTo(range.start);
    // With an end of 31 December, a start on 1 January gives 1 and passes, 5 January gives 5 and
    // is refused while the first row is empty, and 8 January gives 8 and passes. A start on or
    // before the end gives 0 or less and is refused too.
    if (after >= kNextDayReach || !firstRowEmpty || after == 1)
        return std::nullopt;
    return RangeRefusal{QLatin1String(windowtext::kNextDayAfter) + text::dateWithMonthName(*calendarEnd), false};
}

} // namespace cc::calendar
