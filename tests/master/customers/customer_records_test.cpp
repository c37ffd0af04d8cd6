// The customer record's field table against the positions clients use, and
// the number forms of the find replies.
#include "master/customers/CustomerRecords.h"

#include <gtest/gtest.h>

namespace customer_records_test {

using namespace cc::master::customers;

namespace {

// Positions count from 1, as in the records clients send. The table is repeated here by hand so
// that a shifted or resized field fails by name; a deliberate change of layout must be made in
// both places.
TEST(CustomerRecord, FieldsStandWhereClientsPutThem)
{
    const struct {
        const char *field;
        int position;
        int width;
    } expected[] = {
        {"Code", 1, 20},          {"Name", 21, 50},         {"CreditTerm", 521, 20},  {"CreditLimit", 541, 20},
        {"Account2", 661, 50},    {"WeeklyCC", 821, 20},    {"LastDateCollection", 1041, 20},
        {"OutletType", 1141, 20}, {"PreviousOutletType", 1181, 20}, {"PreviousSubRoute", 1221, 20},
        {"VisitPosition", 1261, 20}, {"SecondCC1", 1301, 200}, {"SecondCC3", 1701, 220}, {"TaxBlock", 1921, 300},
        {"GroupCode", 2221, 20},  {"Flag1", 2241, 1},       {"Flag2", 2242, 1},       {"Count", 2243, 2},
        {"Interval", 2245, 2},    {"Division", 2281, 20},   {"DivisionDescription", 2301, 50},
    };
    for (const auto &e : expected) {
        const cc::text::FieldSpec *spec = cc::text::findField(kCustomerRecordFields, e.field);
        // Fatal, because the next lines dereference the pointer.
        ASSERT_NE(spec, nullptr) << e.field;
        EXPECT_EQ(spec->position, e.position) << e.field;
        EXPECT_EQ(spec->width, e.width) << e.field;
    }
    EXPECT_EQ(cc::text::layoutLength(kCommonBlockFields), kCommonBlockLength);
}

TEST(CustomerRecord, ShortRecordsReadBlankAndNumbersRoundHalfToEven)
{
    // The record has two characters, far short of Division at 2281. Fields past the end read as
    // blank, and as 0 when a number is asked for.
    const cc::text::FixedRecord record(kCustomerRecordFields, QStringLiteral("C1"));
    EXPECT_EQ(record.trimmed("Division"), QString());
    EXPECT_EQ(wholeField(record, "VisitPosition"), 0);

    QString text(2350, u' ');
    // The string index is one less than the position, so 1260 is VisitPosition at 1261. The half
    // in 2.5 goes to the even 2, where rounding up would give 3.
    text.replace(1260, 4, QStringLiteral("2.5 "));
    text.replace(2242, 2, QStringLiteral("07"));
    const cc::text::FixedRecord filled(kCustomerRecordFields, text);
    EXPECT_EQ(wholeField(filled, "VisitPosition"), 2);
    EXPECT_EQ(wholeField(filled, "Count"), 7);
}

TEST(CustomerRecord, NumbersAndDaysAsTheRepliesWriteThem)
{
    // No zero is written before the decimal point. The second argument is the field width; without
    // it the next line gets 20 characters.
    EXPECT_EQ(numberField(0.5, 5), QStringLiteral(".5   "));
    EXPECT_EQ(numberField(-800), QStringLiteral("-800") + QString(16, u' '));
    // Day numbers count from 30 December 1899, which makes 17 November 2004 day 38308. A null date
    // becomes a blank field, not a 0.
    EXPECT_EQ(dayField(QDate(2004, 11, 17)), QStringLiteral("38308") + QString(15, u' '));
    EXPECT_EQ(dayField(QDate()), QString(20, u' '));
}

} // namespace

} // namespace customer_records_test
