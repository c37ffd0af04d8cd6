#include "calendar/year/WeekNumber.h"

#include <gtest/gtest.h>

namespace week_number_test {

using namespace cc::calendar;

TEST(WeekNumber, AcrossYearBoundaries)
{
    const struct { QDate date; int week; } cases[] = {
        {QDate(2011, 1, 1), 52},   // Saturday: last week of 2010
        {QDate(2011, 1, 2), 52},
        {QDate(2011, 1, 3), 1},    // the first Monday starts week 1
        {QDate(2012, 12, 30), 52},
        {QDate(2012, 12, 31), 1},  // Monday of the week that holds 4 January 2013
        {QDate(2015, 12, 28), 53},
        {QDate(2016, 1, 1), 53},   // Friday: week 53 of 2015
        {QDate(2016, 1, 3), 53},
        {QDate(2016, 1, 4), 1},
        {QDate(2008, 12, 29), 1},
        {QDate(2017, 12, 31), 52}, // Sunday ending the year
        {QDate(2018, 1, 1), 1},
        {QDate(2012, 6, 15), 24},
    };
    for (const auto &c : cases)
        EXPECT_EQ(internationalWeekNumber(c.date), c.week) << c.date.toString(Qt::ISODate).toStdString();
}

TEST(WeekNumber, MondayWeeksAreTheIsoWeeksEveryDay)
{
    for (QDate d(1999, 12, 1); d <= QDate(2031, 1, 31); d = d.addDays(1)) {
        ASSERT_EQ(internationalWeekNumber(d), d.weekNumber()) << d.toString(Qt::ISODate).toStdString();
    }
}

TEST(WeekNumber, OtherFirstDayMovesTheWeeks)
{
    // Sunday 1 January 2017 opens a Sunday week with seven days of the new year.
    EXPECT_EQ(internationalWeekNumber(QDate(2017, 1, 1), Qt::Sunday), 1);
    EXPECT_EQ(internationalWeekNumber(QDate(2017, 1, 1), Qt::Monday), 52);
    EXPECT_EQ(internationalWeekNumber(QDate(2016, 12, 31), Qt::Sunday), 52);
    // Every week of a year has seven days under one number, whatever the first day.
    for (const Qt::DayOfWeek first : {Qt::Sunday, Qt::Wednesday}) {
        for (QDate d(2019, 1, 1); d < QDate(2021, 1, 1); d = d.addDays(1)) {
            const int week = internationalWeekNumber(d, first);
            ASSERT_GE(week, 1);
            ASSERT_LE(week, 53);
            if (d.dayOfWeek() != first) {
                ASSERT_EQ(week, internationalWeekNumber(d.addDays(-1), first));
            }
        }
    }
}

TEST(WeekNumber, TheWeeksYearIsTheIsoYearEveryDayAndTheCalendarYearOutsideJanuary)
{
    for (QDate d(1999, 12, 1); d <= QDate(2031, 1, 31); d = d.addDays(1)) {
        int isoYear = 0;
        d.weekNumber(&isoYear);
        ASSERT_EQ(weekYearOf(d), isoYear) << d.toString(Qt::ISODate).toStdString();
        // The two years part only where a January day lies in the last week
        // of the year before.
        if (d.month() != 1) {
            ASSERT_EQ(weekYearOf(d), calendarYearOf(d)) << d.toString(Qt::ISODate).toStdString();
        }
    }
    const struct { QDate date; Qt::DayOfWeek first; int year; } cases[] = {
        {QDate(2027, 1, 1), Qt::Monday, 2026},   // Friday: week 53 of 2026
        {QDate(2027, 1, 3), Qt::Monday, 2026},
        {QDate(2027, 1, 4), Qt::Monday, 2027},
        {QDate(2028, 1, 2), Qt::Monday, 2027},   // Sunday: week 52 of 2027
        {QDate(2024, 12, 30), Qt::Monday, 2025}, // Monday of week 1 of 2025
        {QDate(2017, 1, 1), Qt::Sunday, 2017},   // a Sunday week with seven days of 2017
        {QDate(2017, 1, 1), Qt::Monday, 2016},
    };
    for (const auto &c : cases)
        EXPECT_EQ(weekYearOf(c.date, c.first), c.year) << c.date.toString(Qt::ISODate).toStdString();
}

TEST(WeekNumber, CalendarYearAndSameDayInAnotherYear)
{
    EXPECT_EQ(calendarYearOf(QDate(2012, 12, 31)), 2013);
    EXPECT_EQ(calendarYearOf(QDate(2012, 12, 30)), 2012);
    EXPECT_EQ(calendarYearOf(QDate(2011, 1, 1)), 2011);  // January stays in its year

    EXPECT_EQ(sameDayInYear(QDate(2012, 12, 31), 2013), QDate(2013, 12, 31));
    EXPECT_EQ(sameDayInYear(QDate(2012, 2, 29), 2013), QDate(2013, 2, 28));
    EXPECT_EQ(sameDayInYear(QDate(2011, 1, 1), 2010), QDate(2010, 1, 1));
}

} // namespace week_number_test
