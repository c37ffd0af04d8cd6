/*
 * Checks the fixed-width text form of a calendar block: a head of 34 characters, then 35 fields of
 * 20, 734 in all. The helper builds a block from the fixture's years, calendarBlockText writes it,
 * and the tests cut single fields out or feed the text to readCalendarBlock and compare the
 * result. A block without dates and a period with more weeks than the text can hold are covered
 * too.
 */
#include "calendar/link/CalendarBlock.h"

#include "calendar/year/CalendarPosition.h"

#include "calendar/CalendarFixture.h"
#include "calendar/TextHelpers.h"

#include <gtest/gtest.h>

namespace calendar_block_test {

using namespace cc::calendar;
using cc::calendar::testing::padded;

namespace {

// Field n (1 to 35) of a block.
QString field(const QString &block, int n)
{
    // The head takes 34 characters, so field 1 starts at 20 * 1 + 14 = 34 and field 35 at 714.
    return block.mid(20 * n + 14, 20);
}

CalendarBlock blockOf15February2012()
{
    const PositionResult r = findCalenderPosition(cc::calendar::testing::fixtureYears(), QDate(2012, 2, 15), {});
    return CalendarBlock::of(QDate(2012, 2, 15), r.values, 0);
}

} // namespace

TEST(CalendarBlockText, ByteForByte)
{
    const QString text = calendarBlockText(blockOf15February2012());
    ASSERT_EQ(text.size(), 734);
    EXPECT_EQ(text.left(34), QLatin1String("(SERVERMASTER)@@ENDCONNECTIONMAP@@"));
    // Dates of fields 1 to 3 keep the blank before the day number.
    EXPECT_EQ(field(text, 1), padded(" 40954", 20));
    // Dates travel as day numbers counted from 30 December 1899: 40954 is 15 February 2012, and
    // 40951 lies three days before it.
    EXPECT_EQ(field(text, 2), padded(" 40951", 20));  // last closing: 12 February
    EXPECT_EQ(field(text, 3), padded(" 40972", 20));  // next closing: 4 March
    EXPECT_EQ(field(text, 4), padded(" 0", 20));
    EXPECT_EQ(field(text, 5), padded(" 0", 20));
    EXPECT_EQ(text.mid(134, 20), padded("20120201", 20));  // field 6 at position 135
    EXPECT_EQ(field(text, 9), padded("20120204", 20));
    EXPECT_EQ(field(text, 10), padded("", 20));            // no fifth week
    // 40945 is 6 February. Fields 6 to 10 hold the week codes, 11 to 15 the first days and 16 to
    // 20 the last days; a missing fifth week leaves its code blank and its dates 0.
    EXPECT_EQ(text.mid(234, 20), padded("40945", 20));     // field 11: digits first
    EXPECT_EQ(field(text, 15), padded("0", 20));
    EXPECT_EQ(field(text, 16), padded("40951", 20));
    EXPECT_EQ(field(text, 20), padded("0", 20));
    EXPECT_EQ(field(text, 21), padded("20120101", 20));    // previous period
    EXPECT_EQ(field(text, 25), padded("20120105", 20));
    EXPECT_EQ(field(text, 26), padded("40910", 20));
    EXPECT_EQ(text.mid(714, 20), padded("40944", 20));     // field 35: 5 February
}

TEST(CalendarBlockText, ReadsBackWithOrWithoutTheServerMark)
{
    CalendarBlock block = blockOf15February2012();
    block.closingReport = 1;
    block.instructionToCloseReport = 7;
    const QString text = calendarBlockText(block);
    EXPECT_EQ(readCalendarBlock(text), block);
    // The link removes "(SERVERMASTER)" before it reads the block.
    EXPECT_EQ(readCalendarBlock(QStringView(text).mid(14)), block);
    EXPECT_FALSE(readCalendarBlock(u"@ACCEPTED@").has_value());
}

TEST(CalendarBlockText, EmptyBlockCarriesZeroDates)
{
    // An invalid date is written as 0 and must come back as invalid, not as the day that number 0
    // stands for.
    const QString text = calendarBlockText(CalendarBlock{});
    EXPECT_EQ(field(text, 1), padded(" 0", 20));
    EXPECT_EQ(field(text, 11), padded("0", 20));
    const std::optional<CalendarBlock> read = readCalendarBlock(text);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, CalendarBlock{});
    EXPECT_FALSE(read->workingDate.isValid());
}

TEST(CalendarBlockText, OnlyFiveWeeksTravel)
{
    CalendarValues values;
    for (int i = 0; i < kPeriodWeekEntries; ++i)
        values.currentPeriodWeeks[static_cast<std::size_t>(i)] = {periodCode(2012, 2, i + 1), QDate(2012, 2, 1),
                                                                  QDate(2012, 2, 7)};
    const CalendarBlock block = CalendarBlock::of(QDate(2012, 2, 1), values, 0);
    // The last entry of the block is week five, whatever further entries the values hold.
    EXPECT_EQ(block.currentPeriodWeeks.back().periodCode, QLatin1String("20120205"));
    EXPECT_EQ(calendarBlockText(block).size(), 734);
}

} // namespace calendar_block_test
