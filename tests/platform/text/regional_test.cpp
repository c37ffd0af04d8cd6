/*
 * Checks numbers and dates as the operator sees and types them: decimal comma, dots between
 * thousands, day before month. Writing always gives a text, while reading can fail:
 * readRegionalNumber then returns no value and readRegionalDate an invalid date. Each reader is
 * therefore tested with a list it must accept and one it must refuse.
 */
#include "platform/text/Regional.h"

#include <gtest/gtest.h>

namespace regional_test {

using namespace cc::text;

namespace {

// Builds an expected moment in UTC; the time parts may be left out and then mean midnight.
QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

} // namespace

TEST(Regional, NumberTextHasADecimalCommaAndALeadingZero)
{
    // Unlike str, this form has no blank in place of a sign and keeps the zero before the comma.
    // The change to an exponent at 1e15 is the same.
    const struct { double value; const char *text; } cases[] = {
        {1250.5, "1250,5"}, {0.5, "0,5"}, {-0.5, "-0,5"}, {-3, "-3"}, {0, "0"},
        {1234567, "1234567"}, {1e15, "1E+15"}, {1.5e-7, "1,5E-07"}, {0.0001, "0,0001"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(regionalNumber(c.value), QString::fromLatin1(c.text)) << c.value;
    EXPECT_EQ(regionalNumber(static_cast<float>(1.1), Precision::Single), QStringLiteral("1,1"));
    EXPECT_EQ(regionalNumber(1e7, Precision::Single), QStringLiteral("1E+07"));
}

TEST(Regional, DateTextIsShortDateAndTimeWhenThereIsOne)
{
    // The time is left out at midnight and the date on day 0. Rounding to whole seconds comes
    // before that choice: 23:59:59.700 becomes midnight of the next day, so only "16/03/2006"
    // remains.
    const struct { QDateTime value; const char *text; } cases[] = {
        {at(2006, 3, 15), "15/03/2006"},
        {at(2006, 3, 15, 14, 7, 9), "15/03/2006 14:07:09"},
        {at(2006, 3, 15, 0, 0, 1), "15/03/2006 00:00:01"},
        {at(1899, 12, 30, 12), "12:00:00"},                      // day 0: the time alone
        {at(2006, 3, 15, 14, 7, 9, 600), "15/03/2006 14:07:10"}, // whole seconds
        {at(2006, 3, 15, 23, 59, 59, 700), "16/03/2006"},
        {QDateTime(), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(regionalDate(c.value), QString::fromLatin1(c.text)) << c.text;
    EXPECT_EQ(regionalDate(QDate(2004, 3, 5)), QStringLiteral("05/03/2004"));
    EXPECT_EQ(regionalDateFromDayNumber(38791), QStringLiteral("15/03/2006"));
    EXPECT_EQ(regionalDateFromDayNumber(38791.5), QStringLiteral("15/03/2006 12:00:00"));
    // On day 0 at midnight both parts could be left out; the time is written, so the text is not
    // empty.
    EXPECT_EQ(regionalDateFromDayNumber(0), QStringLiteral("00:00:00"));
}

TEST(Regional, ReadsNumbersWrittenWithTheForcedSeparators)
{
    // A dot only groups digits and is dropped wherever it stands between them, so "1.5" reads as
    // 15. A minus sign may stand before or after the number, and brackets also make it negative.
    const struct { const char *text; double value; } good[] = {
        {"1.250,50", 1250.5}, {"1250,5", 1250.5}, {"1.5", 15}, {" 12 ", 12}, {"-3", -3},
        {"3-", -3}, {"(3)", -3}, {",5", 0.5}, {"1,5E3", 1500}, {"+7", 7}, {"1.234.567", 1234567},
        {"0", 0}, {"1e-2", 0.01},
    };
    for (const auto &c : good) {
        const auto read = readRegionalNumber(QString::fromLatin1(c.text));
        // The value may be read only if there is one, so a failure here ends the test.
        ASSERT_TRUE(read.has_value()) << c.text;
        EXPECT_DOUBLE_EQ(*read, c.value) << c.text;
    }
    // The whole text must be a number, unlike with val, which would take 12 from "12a". A second
    // comma, two signs, or a sign inside brackets makes it fail.
    const char *bad[] = {"", "   ", "abc", "1,2,3", "12a", ".5", "1e", "(-3)", "-", "1 2", "--1", "1,5,"};
    for (const char *text : bad)
        EXPECT_FALSE(readRegionalNumber(QString::fromLatin1(text)).has_value()) << text;
}

TEST(Regional, ReadsDatesDayFirst)
{
    // A two-digit year gets its century from the reader: 06 is 2006, 45 is 1945. A time alone
    // falls on day 0, 30 December 1899, and a month with a year means its first day.
    const struct { const char *text; QDateTime value; } good[] = {
        {"15/03/2006", at(2006, 3, 15)},
        {"15-03-2006", at(2006, 3, 15)},
        {"15.03.2006", at(2006, 3, 15)},
        {"15 03 2006", at(2006, 3, 15)},
        {" 5/3/2006 ", at(2006, 3, 5)},
        {"15 Mar 2006", at(2006, 3, 15)},
        {"15 march 2006", at(2006, 3, 15)},
        {"Mar 15, 2006", at(2006, 3, 15)},
        {"2006-03-15", at(2006, 3, 15)},
        {"15/03/06", at(2006, 3, 15)},
        {"15/03/45", at(1945, 3, 15)},
        {"03/15/2006", at(2006, 3, 15)}, // cannot be day first: read month first
        {"15/03/2006 14:07:09", at(2006, 3, 15, 14, 7, 9)},
        {"15/03/2006 2:07 PM", at(2006, 3, 15, 14, 7)},
        {"15/03/2006 12:30 am", at(2006, 3, 15, 0, 30)},
        {"14:07:09", at(1899, 12, 30, 14, 7, 9)},
        {"14:07 15/03/2006", at(2006, 3, 15, 14, 7)},
        {"15/03", at(2010, 3, 15)},      // the default year
        {"03/2006", at(2006, 3, 1)},
        {"Mar 2006", at(2006, 3, 1)},
    };
    // The second argument is the year for texts that name none: "15/03" becomes 15 March 2010.
    for (const auto &c : good)
        EXPECT_EQ(readRegionalDate(QString::fromLatin1(c.text), 2010), c.value) << c.text;

    // Swapping day and month does not rescue "15/13/2006" or "31/02/2006", since neither order
    // gives a real date. A second time, a second month name or a stray sign also spoils the whole
    // text.
    const char *bad[] = {"", "abc", "31/02/2006", "15/13/2006", "1/2/3/4", "15 Foo 2006", "15/03/2006 25:00",
                         "13:00 PM", "15/03/2006 10:00 10:00", "15 Mar Apr 2006", "15/03/2006 #", "32/01/2006",
                         "0/1/2006", "15/03/20060"};
    for (const char *text : bad)
        EXPECT_FALSE(readRegionalDate(QString::fromLatin1(text), 2010).isValid()) << text;
}

} // namespace regional_test
