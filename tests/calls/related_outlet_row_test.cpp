// The related outlet's row of a sales call, built from the record alone: when a
// record names one, and how the row differs from the call's own sales row.
#include "CallRecordText.h"

#include "calls/callresults/RelatedOutletRow.h"
#include "calls/callresults/SalesCallRows.h"

#include <gtest/gtest.h>

namespace related_outlet_row_test {

using namespace cc::calls;
using cc::calls::test::CallRecordText;
using cc::calls::test::successCall;

namespace {

// The two contexts differ only in their second member, false for the call cycle and true for
// invoicing, so a result that changes between them comes from that flag. The closing 3 is what the
// rows carry as Periode.
const SalesCallContext kCallCycle{0, false, QDate(2026, 3, 2), 3};
const SalesCallContext kInvoicing{0, true, QDate(2026, 3, 2), 3};

// successCall() naming related outlet REL9 and a division of 15 characters.
CallRecordText relatedCall()
{
    // Positions count from 1. The division fills 446 to 460, the mark that a related outlet is
    // named stands at 466, and its code starts right behind it at 467.
    return successCall().put({{446, u"DIVISION-FIFTEE"_qs}, {466, u"1"_qs}, {467, u"REL9"_qs}});
}

// The sales row gets its outlet key and code from the caller, while the related row takes its code
// from the record itself.
CallRow sales(const CallRecordText &r, const SalesCallContext &context = kCallCycle)
{
    return salesRecordCardRow(r.text(), u"outlet"_qs, u"OUT1"_qs, context);
}

// Fails the test when no row is made, but hands back an empty row so that the remaining checks
// still run instead of reading an empty optional.
CallRow related(const CallRecordText &r, const SalesCallContext &context = kCallCycle)
{
    const std::optional<CallRow> row = relatedOutletRow(r.text(), context);
    EXPECT_TRUE(row.has_value());
    return row.value_or(CallRow{});
}

} // namespace

TEST(RelatedOutletRow, OnlyAZeroAt466NamesNoRelatedOutlet)
{
    EXPECT_FALSE(relatedOutletRow(successCall().text(), kCallCycle)); // "0"
    // Anything but "0" at 466 yields a row, even a blank or nothing at all. The record cut to 440
    // characters has no code to read either, and its DescCode is a single blank.
    const struct {
        const char *what;
        CallRecordText record;
        QString descCode;
    } cases[] = {
        {"a digit", relatedCall(), u"REL9"_qs},
        {"a blank", successCall().put({{466, u" "_qs}, {467, u"REL7"_qs}}), u"REL7"_qs},
        {"a record that ends before 466", successCall().cut(440), u" "_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const CallRow row = related(c.record);
        EXPECT_EQ(row.value("DescKey").toString(), u"outlet"_qs);
        EXPECT_EQ(row.value("DescCode").toString(), c.descCode);
        EXPECT_EQ(row.value("CallsType").toInt(), 101);
    }
}

// Each layout: the sales row's columns but for the listed differences.
TEST(RelatedOutletRow, EveryLayoutEndsWithPeriodAndTheDivisionAt446)
{
    // The sales row's division depends on the layout: a blank for a success, the text at 1093 for
    // a call without success, the text at 593 for a time-out. The related row must ignore all of
    // these.
    const struct {
        const char *what;
        CallRecordText record;
        QVariant callsResult;
        QString salesDivision;
    } cases[] = {
        {"success", relatedCall(), 1, u" "_qs},
        {"not success",
         relatedCall().put({{421, u"@@NotSuccessCall@@"_qs}, {581, u"CLOSED"_qs}, {1093, u"DRINK          "_qs}}), 0,
         u"DRINK"_qs},
        {"time out", relatedCall().put({{421, u"@@TimeOutCall@@"_qs}, {441, u"3"_qs}, {593, u"SNACK          "_qs}}), 2,
         u"SNACK"_qs},
        {"no known result", relatedCall().put(421, u"@@successcall@@"_qs), QVariant(), u" "_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const CallRow own = sales(c.record);
        const CallRow row = related(c.record);
        EXPECT_EQ(row.value("CallsResult"), own.value("CallsResult"));
        // An invalid variant would read as 0, the value of a call without success, so for an
        // unknown result only the equality with the sales row is checked.
        if (c.callsResult.isValid()) {
            EXPECT_EQ(row.value("CallsResult").toInt(), c.callsResult.toInt());
        }
        EXPECT_EQ(own.value("Division").toString(), c.salesDivision);
        // The 15 characters at 446 are cut to the first 12, DIVISION-FIFTEE becoming DIVISION-FIF.
        EXPECT_EQ(row.value("Division").toString(), u"DIVISION-FIF"_qs);
        EXPECT_EQ(row.value("Periode").toInt(), 3);
        EXPECT_EQ(row.value("Code").toString(), own.value("Code").toString());
        EXPECT_EQ(row.value("CreditRemains").toDouble(), 1000);
        for (const char *same : {"RefNumber", "CallsBy", "SPNumber", "MeetPerson", "UnitOfProduct", "TimeOutCall",
                                 "ReasonNotToBuy", "ContainedSmallUnit"})
            EXPECT_EQ(row.value(same), own.value(same)) << same;
    }
}

TEST(RelatedOutletRow, DifferencesFromTheSalesRow)
{
    // Both rows are built from the same record and context, so each pair of values shows what the
    // two builders do differently. In the cash case the sales row adds the 250 at 741 to the 1500
    // at 241, giving 1750, and the related row stays at 1500.
    const struct {
        const char *what;
        CallRecordText record;
        SalesCallContext context;
        const char *column;
        double salesValue;
        double relatedValue;
    } cases[] = {
        {"a cash call keeps the credit as sent",
         relatedCall().put({{241, u"1500 "_qs}, {661, u"0 "_qs}, {741, u"250 "_qs}}), kCallCycle, "CreditRemains", 1750,
         1500},
        {"an invoicing return is negated", relatedCall().put(581, u"4 "_qs), kInvoicing, "SalesVolume", 12, -12},
        {"a call-cycle return in both", relatedCall().put(581, u"7 "_qs), kCallCycle, "SalesVolume", -12, -12},
        {"the bonus ignores 2061",
         relatedCall().put({{641, u"3 "_qs}, {941, u"1"_qs}, {961, u"B1"_qs}, {981, u"2,5"_qs}, {2061, u"1"_qs}}),
         kCallCycle, "BonusQty", 7, 6},
        {"a call-cycle order line stays open", relatedCall().put(581, u"1 "_qs), kCallCycle, "OrderStatus", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sales(c.record, c.context).value(c.column).toDouble(), c.salesValue);
        EXPECT_EQ(related(c.record, c.context).value(c.column).toDouble(), c.relatedValue);
    }
    // The record has a program name at 1211, yet the related row must leave these columns unset; a
    // stored empty text would be a valid variant and fail here.
    for (const char *column : {"ProgramNameBonus", "ProgramNameDiscount", "ProgramNameDiscountFIX",
                               "ProgramNameDiscountAccum", "ProgramNameDiscountFIXAccum"})
        EXPECT_FALSE(related(relatedCall().put(1211, u"PROG-A"_qs)).value(column).isValid()) << column;
}

TEST(RelatedOutletRow, ARelatedOutletCodeLongerThanItsColumnRefusesTheRecord)
{
    // The code has 14 characters. Unlike the division, which is cut to fit, a code that is too
    // long throws and no row is made.
    EXPECT_THROW(relatedOutletRow(relatedCall().put(467, u"REL34567890123"_qs).text(), kCallCycle), CallRecordRefused);
}

} // namespace related_outlet_row_test
