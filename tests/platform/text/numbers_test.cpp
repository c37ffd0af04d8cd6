/*
 * Checks the conversions between numbers, their plain text and day numbers. Writing goes through
 * str and strTrimmed, reading through val, which takes what it can from the front of a text and
 * gives 0 when there is no number. Dates are turned into day numbers and back with the same table,
 * so both directions must agree.
 */
#include "platform/text/Numbers.h"

#include <gtest/gtest.h>

namespace numbers_test {

using namespace cc::text;

TEST(Str, WritesTheOriginalNumberForm)
{
    // A value that is not negative gets a blank where the minus sign would stand, and no zero is
    // written before the point. Fifteen digits are still written out, while 1e15 needs sixteen and
    // turns to an exponent.
    const struct { double value; const char *text; } cases[] = {
        {15, " 15"}, {-3, "-3"}, {0.5, " .5"}, {-0.5, "-.5"}, {1250.5, " 1250.5"},
        {0, " 0"}, {1e15, " 1E+15"}, {1e-5, " 1E-05"}, {123456789012345.0, " 123456789012345"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(str(c.value), QString::fromLatin1(c.text)) << c.value;
    EXPECT_EQ(strTrimmed(15), QStringLiteral("15"));
}

TEST(Str, KeepsSevenDigitsForSingleValues)
{
    // The cast rounds 1.1 to the nearest float, and widening it to double keeps that error. Seven
    // digits hide it, fifteen show it as 1.10000002384186. With Single, 1e7 already needs an
    // eighth digit and turns to an exponent.
    const struct { double value; const char *single; const char *asDouble; } cases[] = {
        {static_cast<float>(1.1), " 1.1", " 1.10000002384186"},
        {static_cast<float>(-3.14159265), "-3.141593", "-3.14159274101257"},
        {1234567, " 1234567", " 1234567"},
        {1e7, " 1E+07", " 10000000"},
        {static_cast<float>(0.1), " .1", " .100000001490116"},
        {0, " 0", " 0"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(str(c.value, Precision::Single), QString::fromLatin1(c.single)) << c.value;
        EXPECT_EQ(str(c.value), QString::fromLatin1(c.asDouble)) << c.value;
    }
    EXPECT_EQ(strTrimmed(1e7, Precision::Single), QStringLiteral("1E+07"));
}

TEST(Val, ReadsTheLeadingNumber)
{
    // Blanks are skipped even between digits, so "1 2 3" reads as 123. Reading stops at the first
    // character that cannot go on the number: the comma in "1,5" or the second point in "1.5.6".
    const struct { const char *text; double value; } cases[] = {
        {" 12abc", 12}, {"", 0}, {"1,5", 1}, {"abc", 0}, {"  -3.25 ", -3.25},
        {"1 2 3", 123}, {"1.5.6", 1.5}, {"2E3", 2000}, {"&H1F", 31}, {".5", 0.5},
        {"+7", 7}, {"-", 0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(val(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(DayNumbers, CountFromThirtiethDecember1899)
{
    // 1 January 1900 is day 2; 31 days of January and 28 of February later, 1 March is day 61.
    // Earlier dates count below zero.
    const struct { QDate date; double day; } cases[] = {
        {QDate(1899, 12, 30), 0}, {QDate(1900, 3, 1), 61}, {QDate(2006, 3, 15), 38791},
        {QDate(1899, 12, 29), -1},
    };
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(dayNumber(c.date), c.day) << c.date.toString().toStdString();
        EXPECT_EQ(dateFromDayNumber(c.day), c.date);
    }
    // The fraction is the part of the day gone by: .5 is 12:00 and .75 is 18:00. The expected
    // value is in UTC, so the local time zone of the machine plays no part.
    const QDateTime noon(QDate(2006, 3, 15), QTime(12, 0), Qt::UTC);
    EXPECT_DOUBLE_EQ(dayNumber(noon), 38791.5);
    EXPECT_EQ(dateTimeFromDayNumber(38791.5), noon);
    EXPECT_EQ(dateTimeFromDayNumber(38791.75).time(), QTime(18, 0));
}

} // namespace numbers_test
