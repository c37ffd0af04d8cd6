/*
 * Pins the fixed-width text that answers a position request, in both directions: acceptedText
 * builds it, readAcceptedText takes it apart, and positionReply chooses between it and a refusal.
 * The tests start from one valid sample and change fields of it. Writer and reader must agree on
 * every offset, since nothing separates the fields.
 */
#include "calendar/service/PositionReply.h"

#include "calendar/CalendarWireTexts.h"

#include "calendar/TextHelpers.h"

#include <gtest/gtest.h>

namespace position_reply_test {

using namespace cc::calendar;
using cc::calendar::testing::padded;

namespace {

AcceptedPosition firstWeekOf2012()
{
    AcceptedPosition a;
    // After the two dates come the closing mark, the week in the period, the period and the
    // international week.
    a.position = {QDate(2012, 1, 2), QDate(2012, 1, 8), 0, 1, 1, 1};
    a.locationName = QStringLiteral("JAKARTA");
    a.workingDate = QDate(2012, 1, 4);
    a.timeOfDay = QTime(12, 0, 0);
    return a;
}

} // namespace

TEST(AcceptedText, ByteForByte)
{
    // Dates travel as day serials, 40910 for 2 January 2012, and noon as .5 of a day. The widths
    // add up to 10 + 11 + 11 + 2 + 2 + 2 + 2 + 20 + 20 + 50 = 130.
    const QString expected = QStringLiteral("@ACCEPTED@") + padded("40910", 11) + padded("40916", 11) +
                             QStringLiteral(" 0") + QStringLiteral("01") + QStringLiteral("01") +
                             QStringLiteral("01") + padded("JAKARTA", 20) + padded("40912", 20) + padded(".5", 50);
    const QString text = acceptedText(firstWeekOf2012());
    EXPECT_EQ(text.size(), 130);
    EXPECT_EQ(text, expected);
}

TEST(AcceptedText, FieldsAtTheirPositions)
{
    AcceptedPosition a = firstWeekOf2012();
    a.position = {QDate(2012, 2, 27), QDate(2012, 3, 4), 1, 5, 12, 9};
    a.locationName = QStringLiteral(" A LOCATION NAME LONGER THAN TWENTY ");
    a.timeOfDay = QTime(14, 7, 9);
    const QString text = acceptedText(a);
    EXPECT_EQ(text.mid(32, 2), QLatin1String(" 1"));  // closing week
    EXPECT_EQ(text.mid(34, 6), QLatin1String("051209"));
    EXPECT_EQ(text.mid(40, 20), QLatin1String(" A LOCATION NAME LON"));  // as stored, cut
    // 14:07:09 is 50829 seconds of 86400.
    EXPECT_EQ(text.mid(80).trimmed(), QLatin1String(".588298611111111"));
    EXPECT_EQ(text.size(), 130);
}

TEST(AcceptedText, TwoDigitFields)
{
    // Wider numbers keep their last two digits, 123 giving 23, and a sign is dropped, so the
    // fields behind never shift.
    const struct { int number; const char *text; } cases[] = {
        {0, "00"}, {5, "05"}, {12, "12"}, {52, "52"}, {123, "23"}, {-1, "01"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(twoDigitField(c.number), QLatin1String(c.text)) << c.number;
}

TEST(AcceptedText, ReadsBackWhatWasWritten)
{
    AcceptedPosition a = firstWeekOf2012();
    // 86399 / 86400 has no finite decimal form, so equality holds only if the reader gets back to
    // the whole second.
    a.timeOfDay = QTime(23, 59, 59);
    const std::optional<AcceptedPosition> read = readAcceptedText(acceptedText(a));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, a);

    // The link reads "03" as week 3.
    QString text = acceptedText(a);
    text.replace(34, 2, QStringLiteral("03"));
    EXPECT_EQ(readAcceptedText(text)->position.localPeriodWeek, 3);
    // A short reply reads blanks beyond its end.
    const std::optional<AcceptedPosition> cut = readAcceptedText(text.left(40));
    // The location name starts at 40, so the cut keeps the dates and numbers and loses the rest.
    ASSERT_TRUE(cut.has_value());
    EXPECT_TRUE(cut->locationName.isEmpty());
    EXPECT_FALSE(cut->workingDate.isValid());
}

TEST(AcceptedText, WeekOrPeriodOutOfRangeIsNotAPosition)
{
    const struct { int week; int period; bool read; } cases[] = {
        {1, 1, true}, {5, 12, true}, {0, 1, false}, {6, 1, false}, {1, 0, false}, {1, 13, false},
    };
    for (const auto &c : cases) {
        AcceptedPosition a = firstWeekOf2012();
        QString text = acceptedText(a);
        // Replaces week and period together, at 34 to 37, with text of the same length, so the
        // later fields stay in place.
        text.replace(34, 4, twoDigitField(c.week) + twoDigitField(c.period));
        EXPECT_EQ(readAcceptedText(text).has_value(), c.read) << c.week << "/" << c.period;
    }
    EXPECT_FALSE(readAcceptedText(u"@@ERROR@@Check your Computer Password").has_value());
}

TEST(AcceptedText, ReplyWithoutCalendarIsTheRefusal)
{
    AcceptedPosition a = firstWeekOf2012();
    EXPECT_TRUE(positionReply(a).startsWith(wire::kAccepted));
    // This position holds no week, which turns the same call from the accepted text to the
    // refusal.
    a.position = CalendarPosition::noCalendar(QDate(2012, 1, 4));
    EXPECT_EQ(positionReply(a), QLatin1String("@@ERROR@@Please inform Your INFO-CENTER to Setup your Local Calender !"));
}

} // namespace position_reply_test
