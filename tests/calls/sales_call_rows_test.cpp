// The rows a sales-call record stores, built from the record alone: the record
// card row by layout, the call log row, the checks that refuse a record that
// cannot be stored whole, and the readings of the call record.
#include "SalesCallCases.h"

#include "calls/CallRecord.h"
#include "calls/callresults/SalesCallRows.h"

#include <gtest/gtest.h>

namespace sales_call_rows_test {

using namespace cc::calls;
using cc::calls::test::CallRecordText;
using cc::calls::test::successCall;
using cc::calls::test::kCallCycle;
using cc::calls::test::kInvoicing;
using cc::calls::test::field;
using cc::calls::test::refusal;

namespace {

// Builds the card row for a record that differs from the base case in a few fields. The descriptor
// key and the outlet code are fixed here because they reach the builder as arguments and not
// through the record text; the context defaults to a call cycle, so a test names it only when
// invoicing matters.
CallRow card(const CallRecordText &r, const SalesCallContext &context = kCallCycle)
{
    return salesRecordCardRow(r.text(), QStringLiteral("outlet"), QStringLiteral("OUT1"), context);
}

} // namespace

// Takes the three readings that the row builders rest on one by one: the kind of call from the
// mark at 321, the layout from its marker text, and the rounding of a number to a 16-bit column.
TEST(CallRecordReading, KindLayoutAndWholeNumbers)
{
    EXPECT_EQ(callKindOf(CallRecordText().put(321, u"@@SpvCallRelation@@"_qs).text()), CallKind::SupervisorCall);
    EXPECT_EQ(callKindOf(CallRecordText().put(321, u"@@MktAdtItemInfo@@"_qs).text()), CallKind::MarketAudit);
    // Position 321 holds either a kind mark or, in a sales call, a plain number. What is not a
    // known mark therefore reads as a sales call, and so does a record too short to reach 321.
    EXPECT_EQ(callKindOf(CallRecordText().put(321, u" 275"_qs).text()), CallKind::Sales);
    EXPECT_EQ(callKindOf(QString()), CallKind::Sales);

    // A pending call has no layout of its own: it is read with the positions of a success call.
    EXPECT_EQ(callLayoutOf(u"@@PendingCall@@"_qs), CallLayout::Success);
    EXPECT_EQ(callLayoutOf(u"@@successcall@@"_qs), CallLayout::None); // letter case counts
    EXPECT_EQ(callLayoutOf(u"@@TimeOutCall@@"_qs), CallLayout::TimeOut);

    // Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. The range is checked on the
    // rounded value: 32767.4 still fits as 32767, 32767.5 would become 32768 and yields no value,
    // and -32768.5 goes to the even -32768, the lowest that fits.
    const struct {
        double value;
        std::optional<qint16> whole;
    } wholes[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {32767.4, 32767}, {32767.5, std::nullopt},
                  {-32768.5, -32768}, {40000, std::nullopt}};
    for (const auto &w : wholes)
        EXPECT_EQ(whole16(w.value), w.whole) << w.value;
}

// Fixes the values of the unchanged base record, which the table of cases below then varies one
// field at a time.
TEST(SalesRecordCard, APlainSuccessCallFillsTheHeadAndTheSuccessLayout)
{
    const CallRow row = card(successCall().put(281, u"SP-123456789012"_qs));
    EXPECT_EQ(row.value("Code").toString(), u"ITEM1"_qs);
    EXPECT_EQ(row.value("DescKey").toString(), u"outlet"_qs);
    EXPECT_EQ(row.value("CallsBy").toString(), u"S01"_qs);
    EXPECT_EQ(row.value("RefNumber").toString(), u"WS01/INV-0001"_qs);
    EXPECT_EQ(row.value("RefDate").toDouble(), 46000);
    EXPECT_EQ(row.value("SPNumber").toString(), u"123456789012"_qs); // its last 12 characters
    // With a payment term other than 0 the remaining credit is stored as sent. The first case of
    // the next test sets the term to 0 and gets 3500, the same 1000 with 2500 added.
    EXPECT_EQ(row.value("CreditRemains").toDouble(), 1000);          // term of payment 30
    EXPECT_EQ(row.value("CallsResult").toInt(), 1);
    EXPECT_EQ(row.value("PriceTax").toDouble(), 275);
    EXPECT_EQ(row.value("SalesVolume").toDouble(), 12);
    EXPECT_EQ(row.value("StockLocation").toString(), u" "_qs);
    EXPECT_EQ(row.value("ComprehensiveCall").toInt(), 0);
    // The display columns belong to a comprehensive call, marked by 1 at position 441. Without it
    // the column is left out of the row, which differs from storing a blank.
    EXPECT_FALSE(row.value("Display1").isValid());
    EXPECT_EQ(row.value("Periode").toInt(), 3);
    EXPECT_EQ(row.value("Division").toString(), u"FOOD"_qs);
    EXPECT_FALSE(row.value("OrderStatus").isValid()); // TypeCall 2
}

TEST(SalesRecordCard, SuccessLayoutCases)
{
    // Each case changes the base record and names the one column to look at; an empty QVariant as
    // the expected value means that the row must not carry the column. The bonus figures are
    // volume times the quantity at 981: 12 x 2.5 = 30, and 3 x 2.5 = 7.5, which a regional bonus
    // (1 at 2061) cuts to 7. The quantity may be written with a comma or a point.
    const struct {
        const char *what;
        CallRecordText record;
        SalesCallContext context;
        const char *column;
        QVariant expected;
    } cases[] = {
        {"term 0 adds the unit price", successCall().put(661, u"0 "_qs), kCallCycle, "CreditRemains", 3500.0},
        {"free sales take 1101", successCall().put(421, u"@@FreeSalesCall@@"_qs), kCallCycle, "PriceTax", 300.0},
        {"free sales not at 421 take 321", successCall().put(421, u" @@FreeSalesCall@@ "_qs), kCallCycle, "PriceTax", 275.0},
        {"invoicing takes 1101", successCall(), kInvoicing, "PriceTax", 300.0},
        {"a return of a call cycle is negative", successCall().put(581, u"4 "_qs), kCallCycle, "SalesVolume", -12.0},
        {"TypeCall 7 too", successCall().put(581, u"7 "_qs), kCallCycle, "SalesVolume", -12.0},
        {"an invoicing return keeps its volume", successCall().put(581, u"4 "_qs), kInvoicing, "SalesVolume", 12.0},
        {"TypeCall 1 opens an order", successCall().put(581, u"1 "_qs), kCallCycle, "OrderStatus", 0},
        {"not when invoicing", successCall().put(581, u"1 "_qs), kInvoicing, "OrderStatus", QVariant()},
        // The stored TypeCall decides, as it does for the pending line.
        {"a TypeCall rounding to 1 opens an order", successCall().put(581, u"1.4 "_qs), kCallCycle, "OrderStatus", 0},
        {"from below too", successCall().put(581, u"0.6 "_qs), kCallCycle, "OrderStatus", 0},
        {"1.5 rounds to 2: no order", successCall().put(581, u"1.5 "_qs), kCallCycle, "OrderStatus", QVariant()},
        {"first bonus per unit", successCall().put({{941, u"1"_qs}, {961, u"B1"_qs}, {981, u"2.5"_qs}}), kCallCycle,
         "BonusQty", 30.0},
        {"regional bonus cut to whole",
         successCall().put({{641, u"3 "_qs}, {941, u"1"_qs}, {961, u"B1"_qs}, {981, u"2,5"_qs}, {2061, u"1"_qs}}),
         kCallCycle, "BonusQty", 7.0},
        {"plain bonus keeps the fraction", successCall().put({{641, u"3 "_qs}, {941, u"1"_qs}, {961, u"B1"_qs}, {981, u"2.5"_qs}}),
         kCallCycle, "BonusQty", 7.5},
        {"second bonus without a code", successCall().put({{941, u"1"_qs}, {961, u"B1"_qs}, {981, u"2"_qs}, {1001, u"1"_qs}}),
         kCallCycle, "BonusCode", u" "_qs},
        {"comprehensive columns", successCall().put({{441, u"1"_qs}, {1061, u"RACK"_qs}}), kCallCycle, "Display1", u"RACK"_qs},
        {"a division of 13 characters is a blank", successCall().put(446, u"ABCDEFGHIJKLM"_qs), kCallCycle, "Division", u" "_qs},
        {"an invoicing call writes no division", successCall(), kInvoicing, "Division", QVariant()},
        {"an empty item is a blank", successCall().put(341, QString(20, u' ')), kCallCycle, "Code", u" "_qs},
    };
    for (const auto &c : cases) {
        // The cases share the assertions below, so a failure would not tell which one it came from
        // without this text.
        SCOPED_TRACE(c.what);
        const QVariant value = card(c.record, c.context).value(c.column);
        // Absence is asked for directly, because an invalid QVariant converts to 0 or to an empty
        // text and a comparison of converted values could not show it. Otherwise the type of the
        // expected value picks the comparison; whole and fractional numbers both go through
        // double.
        if (!c.expected.isValid())
            EXPECT_FALSE(value.isValid());
        else if (c.expected.typeId() == QMetaType::QString)
            EXPECT_EQ(value.toString(), c.expected.toString());
        else
            EXPECT_EQ(value.toDouble(), c.expected.toDouble());
    }
}

// Both layouts reuse positions that mean something else in a success call. The division shows it
// best: it stands at 446 in a success call, at 1093 in one without success and at 593 in a
// timed-out one.
TEST(SalesRecordCard, NotSuccessAndTimeOutLayouts)
{
    CallRecordText notSuccess = successCall().put(421, u"@@NotSuccessCall@@"_qs);
    // The blanks at 581 wipe out the TypeCall that the base record carries there. The text at 941
    // holds two numbers ten characters apart, and only the first, 12, may reach its column.
    notSuccess.put(581, QString(20, u' ')).put(441, u"1"_qs).put(601, u"SHELF"_qs).put(721, field(u"1500"_qs))
        .put(741, field(u"3"_qs)).put(941, u"12        9"_qs).put(1093, field(u"DRINK"_qs, 15));
    const CallRow n = card(notSuccess);
    EXPECT_EQ(n.value("CallsResult").toInt(), 0);
    EXPECT_EQ(n.value("ReasonNotToBuy").toString(), u" "_qs);
    EXPECT_EQ(n.value("ComprehensiveCall").toInt(), 1);
    EXPECT_EQ(n.value("Display1").toString(), u"SHELF"_qs);
    EXPECT_EQ(n.value("SellingPrice").toDouble(), 1500);
    EXPECT_EQ(n.value("DisplayCleanliness").toInt(), 3);
    EXPECT_EQ(n.value("CompDisplayCleanLiness").toInt(), 12);
    EXPECT_EQ(n.value("Division").toString(), u"DRINK"_qs);
    // The base record still holds its volume text, but this layout has no such column, so nothing
    // of it may show up in the row.
    EXPECT_FALSE(n.value("SalesVolume").isValid());

    // Only the first character at 441 is the time-out reason: "37" gives 3. The same position is
    // the comprehensive mark in the other layouts.
    const CallRow t = card(successCall().put({{421, u"@@TimeOutCall@@"_qs}, {441, u"37"_qs}, {593, field(u"SNACK"_qs, 15)}}));
    EXPECT_EQ(t.value("CallsResult").toInt(), 2);
    EXPECT_EQ(t.value("TimeOutCall").toInt(), 3);
    EXPECT_EQ(t.value("Division").toString(), u"SNACK"_qs);
    EXPECT_FALSE(t.value("MeetPerson").isValid());
    EXPECT_EQ(t.value("CreditRemains").toDouble(), 1000); // 741 only in the success layout
}

// The log row is more lenient than the card row: a bonus flag that does not fit its column becomes
// 0 here and the record is still logged.
TEST(SalesCallLog, TheRowTakesTheRecordAsSent)
{
    const CallRow row = salesCallLogRow(successCall().put({{446, u"  GeNeRal "_qs}, {901, u"40000"_qs}}).text());
    EXPECT_EQ(row.value("CallsType").toString(), u"SalesCalls"_qs);
    EXPECT_EQ(row.value("CallsResults").toString(), u"Success Call"_qs);
    EXPECT_EQ(row.value("Reason").toString(), u" "_qs);
    // The division is trimmed, compared with "general" without regard to letter case, and put
    // between dollar signs with its own letters kept.
    EXPECT_EQ(row.value("Division").toString(), u"$GeNeRal$"_qs);
    EXPECT_EQ(row.value("BonusPricedItem").toInt(), 0); // does not fit: 0
    EXPECT_EQ(row.value("BonusCode").toString(), u" "_qs);
    EXPECT_EQ(row.value("BonusQty").toDouble(), 0);
    EXPECT_EQ(row.value("Disc1").toDouble(), 1.5);
    EXPECT_EQ(row.value("ProtectProgram").toInt(), 1);
    EXPECT_EQ(row.value("StockLocation").toString(), u" "_qs);
    EXPECT_EQ(row.value("OutletType").toString(), u"RETAIL"_qs);

    // A comprehensive call's discounts stand 360 further on; a short record reads 0.
    const CallRow comprehensive =
        salesCallLogRow(successCall().put({{441, u"1"_qs}, {2071, u"7.25"_qs}, {2451, u"2"_qs}}).text());
    // The discount moves from 1711 to 2071 and the protect program from 2091 to 2451, each 360
    // further on. The record cut to 1500 characters ends before 1711, hence the 0 below.
    EXPECT_EQ(comprehensive.value("Disc1").toDouble(), 7.25);
    EXPECT_EQ(comprehensive.value("ProtectProgram").toInt(), 2);
    EXPECT_EQ(salesCallLogRow(successCall().cut(1500).text()).value("Disc1").toDouble(), 0);
    EXPECT_EQ(logDivision(u"general"_qs), u"$general$"_qs);
    // The whole word has to match; a longer division that merely begins with it stays as it is.
    EXPECT_EQ(logDivision(u"generals"_qs), u"generals"_qs);
}

// A value that does not fit must stop the record with a reason and not be stored shortened. The
// codes are one or two characters beyond twelve, and 40000 lies above the 32767 of a 16-bit
// column.
TEST(SalesCallRows, ARecordThatCannotBeStoredWholeIsRefused)
{
    const struct {
        const char *what;
        CallRecordText record;
    } cases[] = {
        {"an item code of 13 characters", successCall().put(341, u"ITEM123456789"_qs)},
        {"a salesman code of 14 characters", successCall().put(1, u"S0123456789012"_qs)},
        {"a 16-bit number beyond its column", successCall().put(501, u"40000"_qs)},
        {"a day number beyond any date", successCall().put(121, u"99999999"_qs)},
        {"a regional bonus that is no number", successCall().put({{941, u"1"_qs}, {961, u"B1"_qs}, {981, u"x"_qs}, {2061, u"1"_qs}})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Both rows are built from the same record, and a refusal by either one satisfies the
        // case. An empty reason means that neither refused.
        const QString reason = refusal([&] {
            card(c.record);
            salesCallLogRow(c.record.text());
        });
        EXPECT_FALSE(reason.isEmpty());
    }
    // The outlet code is an argument and not part of the record, so it needs its own check; this
    // one has 14 characters.
    EXPECT_FALSE(refusal([] { salesRecordCardRow(successCall().text(), u"outlet"_qs, u"OUT12345678901"_qs, kCallCycle); }).isEmpty());
    // SPNumber and Division have their own misfit rules and store.
    EXPECT_TRUE(refusal([] { card(successCall().put({{281, u"SP-123456789012345"_qs}, {446, u"DIVISION-LONG"_qs}})); }).isEmpty());
}

// The decision depends on the payment, the TypeCall and two marks in the record. A plain record
// adjusts the credit for TypeCall 0, 2 and 8 when payment is 1, and not for -1, 1, 4 or 7.
TEST(CustomerCredit, WhichCallsAdjustTheRemainingCredit)
{
    const QString plain = successCall().text();
    // This mark, at 2300, lets TypeCall 1 and 4 adjust the credit as well, which they do not do in
    // a plain record.
    const QString forced = successCall().put(2300, u"#$FORCSA$#"_qs).text();
    // This mark, at 12, works the other way: even TypeCall 2, which adjusts in a plain record, no
    // longer does.
    const QString passed = successCall().put(12, u"$#Pass#$"_qs).text();
    const struct {
        const QString *record;
        int payment;
        int typeCall;
        bool adjusts;
    } cases[] = {
        {&plain, 1, 0, true},    {&plain, 1, 2, true},    {&plain, 1, 8, true},   {&plain, 0, 2, false},
        {&plain, 1, 7, false},   {&plain, 1, -1, false},  {&plain, 1, 1, false},  {&plain, 1, 4, false},
        {&forced, 1, 1, true},   {&forced, 1, 4, true},   {&passed, 1, 2, false}, {&passed, 1, 4, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(adjustsCredit(*c.record, c.payment, c.typeCall), c.adjusts) << c.payment << " " << c.typeCall;
}

} // namespace sales_call_rows_test
