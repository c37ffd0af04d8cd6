// The user-account texts of the user-ID service, position by position.
#include "useridsvc/UserRecords.h"

#include "platform/text/Padding.h"

#include <gtest/gtest.h>

namespace user_records_test {

using namespace cc::useridsvc;
using cc::text::padRight;

namespace {

// An add request with every field at its place; `gap` fills positions 91-110.
QString addRequest(const QString &gap = QString(20, QLatin1Char('#')))
{
    // Widths add up to 220: user ID 1-20, description 21-70, password 71-90, gap 91-110, hint
    // 111-160, answer 161-180, master key 181-200, percentage 201-220. The stray blanks exercise
    // trimming, and " 12.5xyz" exercises number reading with text after the digits.
    return padRight(u"  ann ", 20) + padRight(u" Sales lead", 50) + padRight(u"pw1 ", 20) + padRight(gap, 20)
           + padRight(u"first pet", 50) + padRight(u"rex", 20) + padRight(u"Y", 20) + padRight(u" 12.5xyz", 20);
}

// Values are already trimmed, so the account can be compared directly with what the reader
// returns. Each test gets its own copy to alter.
UserAccount sampleAccount()
{
    UserAccount a;
    a.userId = u"ann"_qs;
    a.description = u"Sales lead"_qs;
    a.password = u"pw1"_qs;
    a.hint = u"first pet"_qs;
    a.hintAnswer = u"rex"_qs;
    a.masterKey = u"Y"_qs;
    a.lastUpdate = QDate(2031, 3, 5);
    a.persenAuthorized = 0.25;
    return a;
}

} // namespace

TEST(UserRecords, AddRequestIsReadByPositionTrimmedAndSkipsTheUnreadField)
{
    // The request carries no date, so the expected one is null. The percentage is 12.5 because
    // reading stops at "xyz".
    UserAccount expected = sampleAccount();
    expected.lastUpdate = {};
    expected.persenAuthorized = 12.5;
    EXPECT_EQ(readAddUserRequest(addRequest()), expected);
    // What stands in 91-110 changes nothing.
    EXPECT_EQ(readAddUserRequest(addRequest(u"other"_qs)), expected);
    // A request that ends early reads blanks beyond its end.
    const UserAccount shortOne = readAddUserRequest(u"bob"_qs);
    EXPECT_EQ(shortOne.userId, u"bob"_qs);
    EXPECT_TRUE(shortOne.description.isEmpty());
    EXPECT_EQ(shortOne.persenAuthorized, 0);
}

TEST(UserRecords, RequestedUserIdIsTheFirstTwentyCharactersTrimmed)
{
    EXPECT_EQ(requestedUserId(u"  ann   "), u"ann"_qs);
    // "ann" is padded to 20, so "tail" starts at position 21 and is cut off.
    EXPECT_EQ(requestedUserId(padRight(u"ann", 20) + u"tail"_qs), u"ann"_qs);
    // Quotes come back unchanged: the result is raw text with no escaping applied.
    EXPECT_EQ(requestedUserId(u"x' OR '1'='1"), u"x' OR '1'='1"_qs);
    EXPECT_EQ(requestedUserId(u""), QString());
}

TEST(UserRecords, PercentageTravelsWithoutLeadingZeroOrBlank)
{
    // The zero before the point is dropped, also after a minus sign, but a plain 0 keeps its
    // digit. One third shows the limit of fifteen digits.
    const struct {
        double value;
        const char16_t *text;
    } cases[] = {{12.5, u"12.5"}, {0.25, u".25"}, {0, u"0"}, {-0.5, u"-.5"}, {100, u"100"}, {1.0 / 3, u".333333333333333"}};
    for (const auto &c : cases)
        EXPECT_EQ(percentageText(c.value), QString::fromUtf16(c.text)) << c.value;
}

TEST(UserRecords, FoundReplyHasItsFieldsAtTheirPositions)
{
    UserAccount a = sampleAccount();
    a.description = QString(60, QLatin1Char('d')); // longer than its field
    const QString reply = foundUserReply(a);
    // 15 for the tag, then 50 + 20 + 50 + 20 + 20 + 20 makes 195. The 60-character description
    // must be cut to 50, or every later field would shift.
    ASSERT_EQ(reply.size(), 195);
    EXPECT_EQ(reply.mid(0, 15), u"@@UserIDFound@@"_qs);
    EXPECT_EQ(reply.mid(15, 50), QString(50, QLatin1Char('d')));
    EXPECT_EQ(reply.mid(65, 20), padRight(u"pw1", 20));
    EXPECT_EQ(reply.mid(85, 50), padRight(u"first pet", 50));
    EXPECT_EQ(reply.mid(135, 20), padRight(u"rex", 20));
    EXPECT_EQ(reply.mid(155, 20), padRight(u"Y", 20));
    EXPECT_EQ(reply.mid(175, 20), padRight(u".25", 20));
}

TEST(UserRecords, ListRecordCarriesUserIdAndDateAndNoGapBeforeTheHint)
{
    UserAccount a = sampleAccount();
    a.userId = u" ann "_qs;
    const QString record = userListRecord(a);
    // 21 for the tag, then 20 + 50 + 20 + 50 + 20 + 20 + 20 + 20 makes 241. Unlike the add
    // request, the hint directly follows the password.
    ASSERT_EQ(record.size(), 241);
    EXPECT_EQ(record.mid(0, 21), u"@@SendingUserIDInfo@@"_qs);
    EXPECT_EQ(record.mid(21, 20), padRight(u"ann", 20));
    EXPECT_EQ(record.mid(41, 50), padRight(u"Sales lead", 50));
    EXPECT_EQ(record.mid(91, 20), padRight(u"pw1", 20));
    EXPECT_EQ(record.mid(111, 50), padRight(u"first pet", 50)); // position 112
    EXPECT_EQ(record.mid(161, 20), padRight(u"rex", 20));
    EXPECT_EQ(record.mid(181, 20), padRight(u"Y", 20));
    EXPECT_EQ(record.mid(201, 20), padRight(u"05 Mar 2031", 20));
    EXPECT_EQ(record.mid(221, 20), padRight(u".25", 20));

    // A null date still fills its 20 positions with blanks, which keeps the percentage at offset
    // 221.
    a.lastUpdate = {};
    EXPECT_EQ(userListRecord(a).mid(201, 20), QString(20, QLatin1Char(' ')));
}

} // namespace user_records_test
