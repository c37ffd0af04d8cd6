// Supervisor-call and market-audit records, built from the record alone: the
// columns of their record-card rows by section, the row of the week's call log,
// and the prices an item-info audit gives.
#include "../CallRecordText.h"

#include "calls/checklists/CheckListRecords.h"
#include "calls/checklists/CheckListRows.h"
#include "calls/checklists/SellingOutPrices.h"

#include <gtest/gtest.h>

namespace check_list_rows_test {

using namespace cc::calls;
using namespace cc::calls::checklists;
using cc::calls::test::CallRecordText;

namespace {

// A check-list record of supervisor S01 at outlet OUT1 under reference V-1,
// with `tag` at 321 and its slot values from 341.
CallRecordText checkList(const QString &tag, std::initializer_list<std::pair<int, QString>> slots = {})
{
    // The head is written first and the slots after it, so a slot given at a head position
    // replaces the head value. The refusal cases rely on this to plant an overlong code at 1 or
    // 161.
    CallRecordText r;
    r.put({{1, u"S01"_qs},
           {121, u"46000"_qs},
           {141, u"V-1"_qs},
           {161, u"OUT1"_qs},
           {181, u"RETAIL"_qs},
           {261, u"46001"_qs},
           {281, u"SP-0001"_qs},
           {321, tag}});
    r.put(slots);
    return r;
}

const CheckListKind &supervisor()
{
    return checkListKind(CallKind::SupervisorCall);
}
const CheckListKind &audit()
{
    return checkListKind(CallKind::MarketAudit);
}

} // namespace

// One record per section is enough, because the tag at 321 decides which columns the slots from
// 341 onwards fill. The same slot therefore means different things: 341 is MeetPerson in the
// relation section and ItemCode in the item-info section.
TEST(CheckListCard, TheSectionNamedExactlyFillsItsSlotsByColumnType)
{
    const CallRow relation = checkListCardColumns(checkList(u"@@SpvCallRelation@@"_qs,
                                                            {{341, u"1"_qs},
                                                             {361, u"12,5"_qs},
                                                             {381, u"7 apples"_qs},
                                                             {401, u"word"_qs},
                                                             {441, u"2.5"_qs},
                                                             {541, u"  late delivery "_qs}})
                                                      .text(),
                                                  supervisor());
    EXPECT_EQ(relation.value("ReferenceNumber").toString(), u"V-1"_qs);
    EXPECT_EQ(relation.value("ReferenceDate").toDouble(), 46000);
    EXPECT_EQ(relation.value("OutletType").toString(), u"RETAIL"_qs);
    EXPECT_EQ(relation.value("MeetPerson").toInt(), 1);
    // Whole-number columns are read leniently: "12,5" gives 12, "7 apples" gives the leading 7,
    // and "word" gives 0. An unreadable answer does not refuse the record; only a value too large
    // for its column does, as tested further down.
    EXPECT_EQ(relation.value("OwnerAttention").toInt(), 12);
    EXPECT_EQ(relation.value("AnyPending").toInt(), 7);
    EXPECT_EQ(relation.value("OwnerAttitude").toInt(), 0);
    EXPECT_EQ(relation.value("AnyHopeToGrow").toInt(), 2); // a half to the even neighbour
    EXPECT_EQ(relation.value("AnyComplaintFound").toString(), u"late delivery"_qs);
    EXPECT_EQ(relation.value("LengthOfCall").toInt(), 0); // all blank
    // An invalid value means that the row does not have the column at all. LengthOfCall above
    // differs: its slot is blank, but it belongs to the section and is set to 0.
    EXPECT_FALSE(relation.value("JoinCallWith").isValid());
    EXPECT_FALSE(relation.value("SvConfirmSection2").isValid()); // stamped when written

    const CallRow condition = checkListCardColumns(
        checkList(u"@@SpvCallCondition@@"_qs, {{441, u"POSTER"_qs}, {521, u"46010.5"_qs}}).text(), supervisor());
    EXPECT_EQ(condition.value("TypeOfDisp1Check").toString(), u"POSTER"_qs);
    EXPECT_EQ(condition.value("TypeOfDisp2Check").toString(), u" "_qs); // the card takes no empty text
    // A date column keeps its fraction, where a whole-number column would round it.
    EXPECT_EQ(condition.value("MostOfEDCheck").toDouble(), 46010.5);

    const CallRow item
        = checkListCardColumns(checkList(u"@@MktAdtItemInfo@@"_qs,
                                         {{341, u"ITEM1"_qs}, {361, u"box"_qs}, {441, u"12.75"_qs}, {561, u"none"_qs}})
                                   .text(),
                               audit());
    EXPECT_EQ(item.value("ItemCode").toString(), u"ITEM1"_qs);
    EXPECT_EQ(item.value("SellingPriceFound").toDouble(), 12.75);
    // The slot of this date is blank, and a blank date is stored as 0, not left out of the row.
    EXPECT_EQ(item.value("MostOfEDFound").toDouble(), 0);
    EXPECT_EQ(item.value("AnyComplaintFound").toString(), u"none"_qs);
    // MeetPerson belongs to the relation section, so an item-info record must not set it even
    // though slot 341 is filled.
    EXPECT_FALSE(item.value("MeetPerson").isValid());
}

// The tags fail in different ways: wrong letter case, an unknown name, and a bare prefix with no
// section name. Such a record is not refused; it still gives the columns that identify the call.
TEST(CheckListCard, ATagNoSectionNamesExactlyGivesTheHeadOnly)
{
    const struct {
        const CheckListKind &kind;
        QString tag;
    } cases[] = {{supervisor(), u"@@SpvCallcapable@@"_qs},
                 {supervisor(), u"@@SpvCallOther@@"_qs},
                 {audit(), u"@@MktAdtITEMINFO@@"_qs},
                 {audit(), u"@@MktAdt"_qs}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag.toStdString());
        // A null pointer is the answer for an unknown section, so callers have to test it before
        // using the result.
        EXPECT_EQ(cardSectionOf(c.kind, c.tag), nullptr);
        const CallRow row = checkListCardColumns(checkList(c.tag, {{341, u"1"_qs}}).text(), c.kind);
        // The filled slot at 341 must not reach the row, as without a section nothing says which
        // column it belongs to.
        EXPECT_EQ(row.values().size(), 5u); // ReferenceDate, ReferenceNumber, CallsBy, OutletCode, OutletType
    }
}

// Nothing is shortened or clamped to fit, because a cut code could name another supervisor, outlet
// or item. The whole record is refused instead.
TEST(CheckListCard, ValuesThatDoNotFitRefuseTheRecord)
{
    // Each record has a single value that does not fit, so the exception can only come from that
    // one. 40000 is refused because a signed 16-bit column ends at 32767.
    const struct {
        const char *what;
        const CheckListKind &kind;
        CallRecordText record;
    } cases[] = {
        {"a supervisor code of 13", supervisor(), checkList(u"@@SpvCallCapable@@"_qs, {{1, u"S012345678901"_qs}})},
        {"an outlet code of 20", audit(), checkList(u"@@MktAdtCapable@@"_qs, {{161, u"OUT12345678901234567"_qs}})},
        {"an item code of 13", audit(), checkList(u"@@MktAdtItemInfo@@"_qs, {{341, u"ITEM123456789"_qs}})},
        {"a 16-bit answer beyond its column", supervisor(), checkList(u"@@SpvCallCapable@@"_qs, {{341, u"40000"_qs}})},
        {"a date beyond any date", audit(), checkList(u"@@MktAdtItemInfo@@"_qs, {{541, u"99999999"_qs}})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(checkListCardColumns(c.record.text(), c.kind), CallRecordRefused);
    }
}

// The log matches tags in any letter case, while the record card wants them exact. So
// "@@spvcallCONDITION@@" gets its proper result name here, although a card row for a tag in the
// wrong case would hold the head only.
TEST(CheckListLog, ResultNamesReasonsAndSectionColumns)
{
    // The expected values are kept as variants so that three outcomes stay distinct: a column not
    // written (invalid), a single blank, and an empty text.
    const struct {
        const CheckListKind &kind;
        QString tag;
        QString result;
        QVariant reason; // invalid: not written
        QVariant package;
        QVariant bonusPackage;
    } cases[] = {
        {supervisor(), u"@@SpvCallCapable@@"_qs, u"PV Check"_qs, u" "_qs, u"0"_qs, u""_qs},
        {supervisor(), u"@@SpvCallRelation@@"_qs, u"CR Check"_qs, u"late"_qs, u" "_qs, u" "_qs},
        {supervisor(), u"@@spvcallCONDITION@@"_qs, u"Own Product"_qs, u"late"_qs, u" "_qs, u" "_qs},
        {supervisor(), u"@@SpvCallVisit@@"_qs, u"Error"_qs, QVariant(), QVariant(), QVariant()},
        {audit(), u"@@MktAdtCapable@@"_qs, u"Outlet Cap Check"_qs, u"late"_qs, u"0"_qs, u""_qs},
        {audit(), u"@@MktAdtItemInfo@@"_qs, u"Own Product Info"_qs, u"broken"_qs, u" "_qs, u" "_qs},
        {audit(), u"@@MKTADTCOMPINFO@@"_qs, u"Comp-Info Check"_qs, u"broken"_qs, u" "_qs, u" "_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag.toStdString());
        // All kinds get the same record, with different texts at 541 and 561, so the reason shows
        // which slot a section reads: "late" comes from 541, trimmed, and "broken" from 561. The
        // supervisor's capable section reads neither and logs a blank.
        const CallRow row = checkListLogRow(checkList(c.tag,
                                                      {{341, u"ITEM1"_qs},
                                                       {541, u" late "_qs},
                                                       {561, u"broken"_qs},
                                                       {1711, u"2.5"_qs},
                                                       {2091, u"1"_qs}})
                                                .text(),
                                            c.kind);
        EXPECT_EQ(row.value("CallsType").toString(), c.kind.logCallsType.toString());
        EXPECT_EQ(row.value("CallsResults").toString(), c.result);
        EXPECT_EQ(row.value("Reason"), c.reason);
        EXPECT_EQ(row.value("Package"), c.package);
        EXPECT_EQ(row.value("BonusPackage"), c.bonusPackage);
        // OrderQty goes together with the reason: an unknown section, logged as "Error", has
        // neither of them.
        EXPECT_EQ(row.value("OrderQty").isValid(), c.reason.isValid());
        // Slot 341 holds ITEM1 in every record, yet the log's ItemCode stays blank, even for an
        // item-info audit.
        EXPECT_EQ(row.value("ItemCode").toString(), u" "_qs);
        EXPECT_EQ(row.value("NumberTRN").toString(), u"V-1"_qs);
        EXPECT_EQ(row.value("DateTRN").toDouble(), 46000);
        EXPECT_EQ(row.value("SPNumber").toString(), u"SP-0001"_qs);
        EXPECT_EQ(row.value("StockLocation").toString(), u" "_qs);
        // These two come from positions far behind the slots, 1711 and 2091, and do not depend on
        // the section; the "Error" row has them as well.
        EXPECT_EQ(row.value("Disc1").toDouble(), 2.5);
        EXPECT_EQ(row.value("ProtectProgram").toInt(), 1);
        EXPECT_FALSE(row.value("Division").isValid());
    }
}

TEST(SellingOutPrices, PricesPerSmallestUnit)
{
    // Reporting unit "box" of 12 "pcs"; Price1 30, Price3 10, no Price2.
    PriceListEntry box;
    // The price type is an index from 0 into this list, so type 0 picks Price1 and type 2 picks
    // Price3. The gap at index 1 stands for a price that is not set, which is different from a
    // price of zero.
    box.prices = {30.0, std::nullopt, 10.0, 1.0};
    box.smallestUnit = u"pcs"_qs;
    box.unitInReport = u"box"_qs;
    box.containedSmallUnit = 12;
    PriceListEntry ofThree = box;
    ofThree.containedSmallUnit = 3;
    PriceListEntry ofEight = box;
    ofEight.containedSmallUnit = 8;
    PriceListEntry empty = box;
    // With no smallest units in the box there is nothing to divide by, so both prices must come
    // out as 0 instead of infinity.
    empty.containedSmallUnit = 0;

    // sellingOut comes from the audited price and its unit, sellingIn from the list price of the
    // price type. For the box of 12, an audited 24 gives 24 / 12 = 2, and type 0 gives 30 / 12 =
    // 2.5. A price already given per smallest unit is taken as it is, so 12.345 keeps its third
    // decimal.
    const struct {
        const char *what;
        std::optional<PriceListEntry> entry;
        // An absent price type and one outside the list, below or above, have the same effect:
        // sellingIn is 0 and sellingOut is still worked out. An unknown unit does the reverse and
        // clears only sellingOut.
        std::optional<int> priceType;
        QString unit;
        double audited;
        double sellingOut;
        double sellingIn;
    } cases[] = {
        {"reporting unit", box, 0, u"box"_qs, 24, 2, 2.5},
        {"unit in any letter case", box, 0, u" BOX "_qs, 24, 2, 2.5},
        {"smallest unit unrounded", box, 0, u"PCS"_qs, 12.345, 12.345, 2.5},
        {"another unit", box, 0, u"crate"_qs, 24, 0, 2.5},
        {"a half to even", ofEight, 3, u"box"_qs, 1, 0.12, 0.12},
        {"a third", ofThree, 2, u"box"_qs, 10, 3.33, 3.33},
        {"a price type without a price", box, 1, u"box"_qs, 24, 2, 0},
        {"a price type beyond the ten", box, 10, u"box"_qs, 24, 2, 0},
        {"a negative price type", box, -1, u"box"_qs, 24, 2, 0},
        {"no price type", box, std::nullopt, u"box"_qs, 24, 2, 0},
        {"no smallest units in the box", empty, 0, u"box"_qs, 24, 0, 0},
        {"a product not in the price list", std::nullopt, 0, u"box"_qs, 24, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Divided prices are rounded to two decimals with a half going to the even digit: 1 / 8 =
        // 0.125 becomes 0.12, not 0.13, and 10 / 3 becomes 3.33.
        const SellingPrices prices = sellingPricesOf(c.entry, c.priceType, c.unit, c.audited);
        EXPECT_DOUBLE_EQ(prices.sellingOut, c.sellingOut);
        EXPECT_DOUBLE_EQ(prices.sellingIn, c.sellingIn);
    }
}

} // namespace check_list_rows_test
