// The request cuts of the user-ID table for the commands of other subsystems.
#include "useridsvc/UserIdDispatch.h"

#include "platform/text/Padding.h"

#include <gtest/gtest.h>

namespace user_id_requests_test {

using namespace cc::useridsvc;

TEST(UserIdRequests, SelectedItemCustomerFollowsItsTwoDigitLength)
{
    // The first two characters are read as a number, even with a leading blank: " 2ABC" gives
    // "AB". A length past the end takes what is there, a negative or non-numeric one gives
    // nothing, and trailing blanks within the length are kept.
    const struct {
        const char16_t *rest;
        const char16_t *customer;
    } cases[] = {
        {u"05ABCDE", u"ABCDE"},   {u"03ABCDE", u"ABC"}, {u"10ABC", u"ABC"}, {u"xxABC", u""},
        {u"-1ABC", u""},          {u" 2ABC", u"AB"},    {u"", u""},         {u"04AB  ", u"AB  "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(selectedItemCustomer(QString::fromUtf16(c.rest)), QString::fromUtf16(c.customer))
            << QString::fromUtf16(c.rest).toStdString();
}

TEST(UserIdRequests, ProfitMonitorRequestIsCutIntoItsThreeFields)
{
    // The first 20 characters are the item key, trimmed; the next 40 are the selector, blanks
    // kept; the level text starts at offset 60.
    const QString rest = cc::text::padRight(u" ITEM1 ", 20) + cc::text::padRight(u"P1,P2", 40) + u"L2 L3"_qs;
    const ProfitMonitorRequest r = readProfitMonitorRequest(rest);
    EXPECT_EQ(r.itemKey, u"ITEM1"_qs);
    EXPECT_EQ(r.productSelector, cc::text::padRight(u"P1,P2", 40));
    EXPECT_EQ(r.levelText, u"L2 L3"_qs);

    // A text that ends inside the item key still yields a selector of full width, all blanks.
    const ProfitMonitorRequest shortOne = readProfitMonitorRequest(u"ITEM2");
    EXPECT_EQ(shortOne.itemKey, u"ITEM2"_qs);
    EXPECT_EQ(shortOne.productSelector, QString(40, QLatin1Char(' ')));
    EXPECT_TRUE(shortOne.levelText.isEmpty());
}

} // namespace user_id_requests_test
