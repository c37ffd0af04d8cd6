// The hold request and the minimum-credit amount read by position, short
// requests read as blanks, and the status values StatusCust can hold.
#include "credit/CustomerCreditRecords.h"

#include "platform/text/Padding.h"

#include <gtest/gtest.h>

namespace customer_credit_records_test {

using namespace cc::credit;
using cc::text::padRight;

// Each of the four fields is 20 characters wide, and blanks around a value are dropped, so " boss"
// reads as "boss".
TEST(CustomerCreditRecords, TheHoldRequestIsReadByPositionAndAShortOneReadsAsBlanks)
{
    const QString request = padRight(u" boss", 20) + padRight(u"$general$", 20) + padRight(u" C001", 20)
                            + padRight(u" 3x", 20);
    const HoldRequest read = readHoldRequest(request);
    EXPECT_EQ(read.userId, u"boss"_qs);
    EXPECT_EQ(read.division, u"$general$"_qs);
    EXPECT_EQ(read.customerCode, u"C001"_qs);
    EXPECT_EQ(read.status, 3) << "the leading number of the field";

    // Of 25 characters, 20 are the user and 5 remain for the division, hence "$gene". The fields
    // after that are blank, and a blank status is 0.
    const HoldRequest shortOne = readHoldRequest(request.left(25));
    EXPECT_EQ(shortOne.division, u"$gene"_qs);
    EXPECT_TRUE(shortOne.customerCode.isEmpty());
    EXPECT_EQ(shortOne.status, 0);
}

TEST(CustomerCreditRecords, OnlyA16BitStatusIsStorable)
{
    // The range is that of a signed 16-bit integer, -32768 to 32767. 32767.4 still passes because
    // its whole number fits, while 32768 is one too many.
    const struct {
        double status;
        bool storable;
    } cases[] = {{0, true}, {-32768, true}, {32767, true}, {32767.4, true}, {32768, false}, {-32769, false},
                 {70000, false}, {1e300, false}};
    for (const auto &c : cases)
        EXPECT_EQ(isStorableStatus(c.status), c.storable) << c.status;
}

TEST(CustomerCreditRecords, TheMinimumCreditIsTheLeadingNumberOfItsField)
{
    // Leading blanks are skipped and reading ends at the first character that cannot belong to the
    // number; text without a number gives 0.
    EXPECT_EQ(readMinimumCredit(padRight(u"500000", 20)), 500000);
    EXPECT_EQ(readMinimumCredit(u"  1250.5abc"), 1250.5);
    EXPECT_EQ(readMinimumCredit(u"abc"), 0);
    EXPECT_EQ(readMinimumCredit(u""), 0);
    // The 9 stands at character 21, just outside the field.
    EXPECT_EQ(readMinimumCredit(QString(20, u' ') + u"9"_qs), 0) << "only characters 1-20 count";
}

} // namespace customer_credit_records_test
