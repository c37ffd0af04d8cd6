// The rules of a chosen range that need no table: start, length, first
// weekday, the year-boundary exceptions and the next-day rule.
#include "calendar/editing/CalendarWindowTexts.h"
#include "calendar/year/WeekRangeRules.h"

#include <gtest/gtest.h>

namespace week_range_rules_test {

using namespace cc::calendar;
namespace text = cc::calendar::windowtext;

namespace {

DateRange range(int y, int m, int d, int days)
{
    const QDate start(y, m, d);
    return {start, start.addDays(days - 1)};
}

std::optional<RangeRefusal> refusal(const char *text, bool titled = false)
{
    return RangeRefusal{QLatin1String(text), titled};
}

} // namespace

TEST(WeekRangeRules, YearBoundaryRangesAreTheFirstAndLastWeeksInJanuaryOrDecember)
{
    EXPECT_TRUE(isYearBoundaryRange(1, 1));
    EXPECT_TRUE(isYearBoundaryRange(52, 1));
    EXPECT_TRUE(isYearBoundaryRange(53, 1));
    EXPECT_TRUE(isYearBoundaryRange(1, 12));
    EXPECT_TRUE(isYearBoundaryRange(52, 12));
    EXPECT_TRUE(isYearBoundaryRange(53, 12));
    EXPECT_FALSE(isYearBoundaryRange(2, 1));
    EXPECT_FALSE(isYearBoundaryRange(51, 12));
    EXPECT_FALSE(isYearBoundaryRange(1, 2));
    EXPECT_FALSE(isYearBoundaryRange(52, 11));
}

TEST(WeekRangeRules, StartMayBeTodayButNotEarlier)
{
    const QDate today(2029, 3, 7);
    EXPECT_EQ(startRefusal({today, today.addDays(6)}, today), std::nullopt);
    EXPECT_EQ(startRefusal({today.addDays(1), today.addDays(7)}, today), std::nullopt);
    EXPECT_EQ(startRefusal({today.addDays(-1), today.addDays(5)}, today), refusal(text::kStartBeforeToday));
}

TEST(WeekRangeRules, LengthIsSevenDaysExceptAtTheYearBoundary)
{
    struct Case {
        DateRange range;
        std::optional<RangeRefusal> expected;
    };
    const auto sevenDays = refusal(text::kSevenDays, true);
    const auto boundary = refusal(text::kBoundaryLength, true);
    const Case cases[] = {
        {range(2029, 3, 5, 7), std::nullopt},
        {range(2029, 3, 5, 6), sevenDays},
        {range(2029, 3, 5, 8), sevenDays},
        {range(2029, 3, 5, 11), sevenDays},
        // 1 to 5 January 2029 lie in week 1: 4 to 11 days.
        {range(2029, 1, 1, 5), std::nullopt},
        {range(2029, 1, 1, 4), std::nullopt},
        {range(2029, 1, 1, 11), std::nullopt},
        {range(2029, 1, 1, 3), boundary},
        {range(2029, 1, 1, 12), boundary},
        // 1 January 2028 is numbered 52 (the last week of 2027).
        {range(2028, 1, 1, 9), std::nullopt},
        // 30 December 2030 is numbered 1 (the first week of 2031).
        {range(2030, 12, 30, 2), boundary},
        {range(2030, 12, 30, 6), std::nullopt},
        // 28 December 2026 is numbered 53.
        {range(2026, 12, 28, 7), std::nullopt},
        // Week 52 in December is a year-boundary week too.
        {range(2026, 12, 21, 6), std::nullopt},
        {range(2026, 12, 14, 6), sevenDays},  // week 51
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.range.start.toString(Qt::ISODate).toStdString() + " +" + std::to_string(c.range.days()));
        EXPECT_EQ(lengthRefusal(c.range), c.expected);
    }
}

TEST(WeekRangeRules, OrdinaryWeeksStartOnTheFirstDayOfTheWeek)
{
    const auto wrongDay = refusal("You must select Date-Range start from Monday.");
    EXPECT_EQ(weekdayRefusal(range(2029, 3, 5, 7)), std::nullopt);   // a Monday
    EXPECT_EQ(weekdayRefusal(range(2029, 3, 6, 7)), wrongDay);       // a Tuesday
    EXPECT_EQ(weekdayRefusal(range(2029, 3, 11, 7)), wrongDay);      // a Sunday
    EXPECT_EQ(weekdayRefusal(range(2029, 1, 4, 7)), std::nullopt);   // week 1 in January: any day
    EXPECT_EQ(weekdayRefusal(range(2030, 12, 31, 5)), std::nullopt); // week 1 in December: any day
    EXPECT_EQ(weekdayRefusal(range(2029, 3, 6, 7), Qt::Tuesday), std::nullopt);
    EXPECT_EQ(weekdayRefusal(range(2029, 3, 5, 7), Qt::Sunday),
              refusal("You must select Date-Range start from Sunday."));
}

TEST(WeekRangeRules, FirstWeekOfAnEmptyPeriodStartsTheDayAfterTheCalendarEnd)
{
    const QDate end(2028, 12, 27);
    const auto nextDay = refusal("Your Date-Range Selection must be next day after 27 Dec 2028");
    struct Case {
        int daysAfterEnd;
        bool firstRowEmpty;
        std::optional<RangeRefusal> expected;
    };
    const Case cases[] = {
        {1, true, std::nullopt},  {2, true, nextDay},          {7, true, nextDay},
        {8, true, std::nullopt},  {30, true, std::nullopt},    {0, true, nextDay},
        {-10, true, nextDay},     {3, false, std::nullopt},    // the period has a week already
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.daysAfterEnd);
        const DateRange r{end.addDays(c.daysAfterEnd), end.addDays(c.daysAfterEnd + 6)};
        EXPECT_EQ(nextDayRefusal(r, end, c.firstRowEmpty), c.expected);
    }
    // Without a calendar end the rule does not apply.
    EXPECT_EQ(nextDayRefusal({end.addDays(3), end.addDays(9)}, std::nullopt, true), std::nullopt);
}

} // namespace week_range_rules_test
