// The call statistics of a sales-call record, worked out from the record and
// its card row: which postings a call makes, where its product information and
// costs stand, the amounts, the hierarchy keys of the sales trend, the
// programme names of the card, and the records refused because a posting
// cannot hold a value.
#include "SalesCallCases.h"

#include "calls/callresults/ProgramNames.h"
#include "calls/callresults/SalesCallRows.h"
#include "calls/statistics/CallStatistics.h"

#include <gtest/gtest.h>

namespace call_statistics_test {

using namespace cc::calls;
using namespace cc::calls::test;

namespace {

// Sub-route SR01 under area A1, depot D1, stock point P1 and route R1.
const QString kChain = u"SR01"_qs.leftJustified(20) + u"A1"_qs.leftJustified(20) + u"D1"_qs.leftJustified(20)
                       + u"P1"_qs.leftJustified(20) + u"R1"_qs.leftJustified(20);

// A salesman's stamp placing him under the given level-1 and level-2 codes.
QString stamp(const QString &level1, const QString &level2)
{
    // The stamp is made of slots 18 characters wide, each a 6-character label followed by a
    // 12-character code. An empty code leaves its slot blank instead of dropping it, because the
    // slots are read by position: without the blanks a level-2 code would move into the level-1
    // slot.
    return field(u"Level1Executive"_qs, 18) + (level1.isEmpty() ? QString(18, u' ') : u"LEVEL1"_qs + field(level1, 12))
           + (level2.isEmpty() ? QString(18, u' ') : u"LEVEL2"_qs + field(level2, 12));
}

// Takes a record through the two steps in their required order: the card row is worked out first,
// then the statistics from the record text and that row together. A refusal in either step
// therefore reaches the test. Year 2026 and period 3 are fixed here, while the working date and
// the invoicing flag come from the context.
CallStatistics statisticsOf(const CallRecordText &r, const SalesCallContext &context = kCallCycle,
                            const QString &chain = kChain)
{
    const CallRow card = salesRecordCardRow(r.text(), u"outlet"_qs, u"OUT1"_qs, context);
    return callStatisticsOf(r.text(), card, StatisticsContext{context.invoicing, u"2026"_qs, 3, context.workingDate},
                            chain);
}

// Keeps the order in which the postings were made, so comparing the list checks the sequence of
// the trend rows as well as their keys.
QStringList trendKeys(const CallStatistics &s)
{
    QStringList keys;
    for (const SalesTrendPosting &p : s.salesTrend)
        keys << p.row.value("DescKey").toString() + u':' + p.row.value("DescCode").toString();
    return keys;
}

} // namespace

TEST(CallStatistics, WhichPostingsACallMakes)
{
    // Seven trend rows are the salesman, the outlet type and the five geography codes of kChain;
    // the plain record's stamp adds none. Position 421 holds the call's marker and a 1 at 581
    // makes it an order line, which keeps its statistics and trend but has no profitability. The
    // markers are compared with case, so the lower-case @@successcall@@ counts as unknown.
    const struct {
        const char *what;
        CallRecordText record;
        SalesCallContext context;
        bool productCall;
        bool profitability;
        int trendRows;
    } cases[] = {
        {"a success call", successCall(), kCallCycle, true, true, 7},
        {"pending", successCall().put(421, field(u"@@PendingCall@@"_qs)), kCallCycle, true, true, 7},
        {"an order line", successCall().put(581, field(u"1"_qs)), kCallCycle, true, false, 7},
        {"invoicing", successCall(), kInvoicing, false, true, 0},
        {"an invoicing order line", successCall().put(581, field(u"1"_qs)), kInvoicing, false, false, 0},
        {"not success", successCall().put(421, field(u"@@NotSuccessCall@@"_qs)), kCallCycle, false, false, 0},
        {"time-out", successCall().put(421, field(u"@@TimeOutCall@@"_qs)), kCallCycle, false, false, 0},
        {"an unknown marker", successCall().put(421, field(u"@@successcall@@"_qs)), kCallCycle, true, false, 0},
        {"an unknown invoicing marker", successCall().put(421, field(u"@@Other@@"_qs)), kInvoicing, false, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const CallStatistics s = statisticsOf(c.record, c.context);
        EXPECT_EQ(s.productCall.has_value(), c.productCall);
        EXPECT_EQ(s.profitability.has_value(), c.profitability);
        EXPECT_EQ(int(s.salesTrend.size()), c.trendRows);
    }
    // An unknown marker only counts the call.
    const CallStatistics unknown = statisticsOf(successCall().put(421, field(u"@@successcall@@"_qs)));
    // The posting exists but carries zeros and no ending stock, so the call raises the month's
    // number of calls and leaves the stock already stored for the item alone.
    EXPECT_EQ(unknown.productCall->effectiveCalls, 0);
    EXPECT_EQ(unknown.productCall->volume, 0);
    EXPECT_FALSE(unknown.productCall->endingStock);
}

TEST(CallStatistics, MonthlyCountsSalesReturnsAndTheEndingStock)
{
    // The volume is the quantity at 641 times the smallest units at 501: 3 x 12 = 36. A 4 at 581
    // makes the call a return, which turns 2 x 12 into a volume of -24, counts -1 effective call
    // and reports the 24 as returned, unsigned. A quantity of 0 still produces a posting, with
    // zero amounts.
    const struct {
        const char *what;
        CallRecordText record;
        double effective, volume, returned;
    } cases[] = {
        {"3 units of 12 sold", successCall().put({{501, field(u"12"_qs)}, {641, field(u"3"_qs)}}), 1, 36, 0},
        {"2 units of 12 returned", successCall().put({{501, field(u"12"_qs)}, {641, field(u"2"_qs)}, {581, field(u"4"_qs)}}),
         -1, -24, 24},
        {"nothing sold", successCall().put(641, field(u"0"_qs)), 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The posting is copied out because the statistics it belongs to are a temporary that ends
        // with this statement.
        const ProductCallPosting p = *statisticsOf(c.record).productCall;
        EXPECT_EQ(p.key.value("CustCode").toString(), u"S01"_qs);
        EXPECT_EQ(p.key.value("DescKey").toString(), u"produk"_qs);
        EXPECT_EQ(p.key.value("DescCode").toString(), u"ITEM1"_qs);
        EXPECT_EQ(p.effectiveCalls, c.effective);
        EXPECT_EQ(p.volume, c.volume);
        EXPECT_EQ(p.returned, c.returned);
        ASSERT_TRUE(p.endingStock);
        // The stock's date is separate from the posting's working day: 46001 here against 46083
        // below.
        EXPECT_EQ(p.endingStock->second, 46001); // the SP date
    }
    // The ending stock in smallest units: 3 units of 24.
    EXPECT_EQ(statisticsOf(successCall()).productCall->endingStock->first, 72);
    EXPECT_EQ(statisticsOf(successCall()).productCall->workingDay, 46083); // 2 March 2026
}

TEST(CallStatistics, ProfitabilityAmountsAndCosts)
{
    // 2 units of 12 smallest units at unit price 30, sales cost 120 at 1061.
    const CallRecordText sale = successCall().put(
        {{501, field(u"12"_qs)}, {641, field(u"2"_qs)}, {741, field(u"30"_qs)}, {1061, field(u"120"_qs)}});
    // The sale value is 2 x 30 = 60 in every unreturned case, but the cost base changes. A plain
    // success call takes 2 x 120 = 240, a pending one 24 x 120 = 2880. With 0 smallest units the
    // volume and the cost are 0 and the value stays 60. Free sales give 24 x 7 = 168 and ignore
    // the 99 at 1421; a comprehensive success call reads 1421 and gives 24 x 3 = 72. On a return
    // the bonus is negative: 6 units at 5 become -6 and -30.
    const struct {
        const char *what;
        CallRecordText record;
        double salesVolume, salesValue, salesCOGS, returnVolume, returnValue, returnCOGS, bonusVolume, bonusCOGS;
    } cases[] = {
        {"a plain success call costs per unit of the call", sale, 24, 60, 240, 0, 0, 0, 0, 0},
        {"a pending call costs per smallest unit", CallRecordText(sale).put(421, field(u"@@PendingCall@@"_qs)), 24, 60,
         2880, 0, 0, 0, 0, 0},
        {"no smallest units in the unit: no cost", CallRecordText(sale).put(501, field(u"0"_qs)), 0, 60, 0, 0, 0, 0, 0, 0},
        {"a return with a bonus",
         CallRecordText(sale).put({{581, field(u"4"_qs)}, {941, field(u"1"_qs)}, {961, field(u"B1"_qs)},
                                   {981, field(u"0.5"_qs)}, {881, field(u"6"_qs, 5)}, {1081, field(u"5"_qs)}}),
         0, 0, 0, 24, 60, 240, -6, -30},
        {"free sales cost from 1121 even when comprehensive",
         CallRecordText(sale).put({{421, field(u"@@FreeSalesCall@@"_qs)}, {441, u"1"_qs}, {1121, field(u"7"_qs)},
                                   {1421, field(u"99"_qs)}}),
         24, 60, 168, 0, 0, 0, 0, 0},
        {"a comprehensive success call from 1421", CallRecordText(sale).put({{441, u"1"_qs}, {1421, field(u"3"_qs)}}), 24,
         60, 72, 0, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ProfitabilityPosting p = *statisticsOf(c.record).profitability;
        EXPECT_EQ(p.salesVolume, c.salesVolume);
        EXPECT_EQ(p.salesValue, c.salesValue);
        EXPECT_EQ(p.salesCOGS, c.salesCOGS);
        EXPECT_EQ(p.returnVolume, c.returnVolume);
        EXPECT_EQ(p.returnValue, c.returnValue);
        EXPECT_EQ(p.returnCOGS, c.returnCOGS);
        EXPECT_EQ(p.bonusVolume, c.bonusVolume);
        EXPECT_EQ(p.bonusCOGS, c.bonusCOGS);
    }
}

TEST(CallStatistics, ProductInformationStandsWhereTheCallPutsIt)
{
    // Texts at every place product information can stand; the call picks one.
    CallRecordText r = successCall();
    // The plain layout: name, principal, smallest unit, contained units and report unit. The
    // records below are copies with further texts laid over it, so a read from the wrong place
    // finds another layout's text and fails visibly.
    r.put({{1121, field(u"PLAIN NAME"_qs, 50)}, {1171, field(u"PPLAIN"_qs)}, {1191, field(u"PCS"_qs)},
           {1211, field(u"12"_qs)}, {1231, field(u"BOX"_qs)}});
    // The flag at 441 moves the whole group 360 positions on, from 1121 to 1481. The plain texts
    // stay in place as decoys.
    CallRecordText comprehensive = CallRecordText(r).put(
        {{441, u"1"_qs}, {1481, field(u"FULL NAME"_qs, 50)}, {1531, field(u"PFULL"_qs)}, {1551, field(u"BTL"_qs)},
         {1571, field(u"6"_qs)}, {1591, field(u"CRATE"_qs)}});
    // Built on the comprehensive record so that both layouts compete: the free-sales marker must
    // win over the flag at 441. Its group starts 60 positions after the plain one and overwrites
    // parts of it, such as BOX at 1231.
    CallRecordText freeSales = CallRecordText(comprehensive).put(
        {{421, field(u"@@FreeSalesCall@@"_qs)}, {1181, field(u"FREE NAME"_qs, 50)}, {1231, field(u"PFREE"_qs)},
         {1251, field(u"SACHET"_qs)}, {1271, field(u"48"_qs)}, {1291, field(u"CASE"_qs)}});
    // An order line has its unit fields 60 positions earlier, at 1131, 1151 and 1171. They run
    // into the space of the plain name and principal, so those texts cannot be read from such a
    // record.
    CallRecordText orderLine = CallRecordText(r).put(
        {{581, field(u"1"_qs)}, {1131, field(u"CAN"_qs)}, {1151, field(u"24"_qs)}, {1171, field(u"TRAY"_qs)}});
    // The same shift of 60 positions applies to the comprehensive group: the smallest unit moves
    // from 1551 to 1491.
    CallRecordText comprehensiveOrderLine = CallRecordText(comprehensive).put(
        {{581, field(u"1"_qs)}, {1491, field(u"JAR"_qs)}, {1511, field(u"8"_qs)}, {1531, field(u"PACK"_qs)}});
    const struct {
        const char *what;
        CallRecordText record;
        QString name, principal, smallest, inReport;
        int contained;
    } cases[] = {
        {"plain", r, u"PLAIN NAME"_qs, u"PPLAIN"_qs, u"PCS"_qs, u"BOX"_qs, 12},
        {"comprehensive", comprehensive, u"FULL NAME"_qs, u"PFULL"_qs, u"BTL"_qs, u"CRATE"_qs, 6},
        {"free sales", freeSales, u"FREE NAME"_qs, u"PFREE"_qs, u"SACHET"_qs, u"CASE"_qs, 48},
        {"credit note", CallRecordText(freeSales).put(421, field(u"@@CreditNoteCall@@"_qs)), u"FREE NAME"_qs,
         u"PFREE"_qs, u"SACHET"_qs, u"CASE"_qs, 48},
        {"order line", orderLine, {}, {}, u"CAN"_qs, u"TRAY"_qs, 24},
        {"comprehensive order line", comprehensiveOrderLine, {}, {}, u"JAR"_qs, u"PACK"_qs, 8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const CallStatistics s = statisticsOf(c.record);
        // Without a trend row the loop below would check nothing and the case would pass, hence
        // the hard stop.
        ASSERT_FALSE(s.salesTrend.empty());
        for (const SalesTrendPosting &p : s.salesTrend) {
            EXPECT_EQ(p.row.value("KeyCode").toString(), u"ITEM1"_qs);
            EXPECT_EQ(p.row.value("SmallestUnit").toString(), c.smallest);
            EXPECT_EQ(p.row.value("ContainedSmallUnit").toInt(), c.contained);
            EXPECT_EQ(p.row.value("UnitInReport").toString(), c.inReport);
        }
        // An empty name marks the order lines, which have no profitability posting. The rest of
        // the loop reads that posting, so it must be skipped for them.
        if (c.name.isEmpty()) {
            EXPECT_FALSE(s.profitability);
            continue;
        }
        EXPECT_EQ(s.profitability->item.value("ItemName").toString(), c.name);
        EXPECT_EQ(s.profitability->item.value("PrincipalCode").toString(), c.principal);
        EXPECT_EQ(s.profitability->item.value("GroupProduct").toString(), u"GRP1"_qs);
    }
}

TEST(CallStatistics, SalesTrendKeysFollowTheHierarchyAndTheGeography)
{
    // The route is the last of the five 20-character codes in the chain, so the first 80
    // characters keep the sub-route, area, depot and stock point in place.
    const QString blankRoute = kChain.left(80) + QString(20, u' ');
    // A blank code drops its own row only: without a route the stock point, depot and area still
    // follow. The chain lists the area first, but the rows run from the sub-route outwards: route,
    // stock point, depot, area. A chain of a single blank gives no geography rows, not even one
    // for the sub-route.
    const struct {
        const char *what;
        QString stamp;
        QString chain;
        QStringList keys;
    } cases[] = {
        {"everything", stamp(u"L1"_qs, u"L2"_qs), kChain,
         {u"sman:S01"_qs, u"exec:Executive"_qs, u"level1:L1"_qs, u"level2:L2"_qs, u"otype:RETAIL"_qs, u"sroute:SR01"_qs,
          u"route:R1"_qs, u"spoint:P1"_qs, u"depo:D1"_qs, u"area:A1"_qs}},
        {"a blank stamp", QString(), kChain,
         {u"sman:S01"_qs, u"otype:RETAIL"_qs, u"sroute:SR01"_qs, u"route:R1"_qs, u"spoint:P1"_qs, u"depo:D1"_qs,
          u"area:A1"_qs}},
        {"under a level-1 executive only", stamp(u"L1"_qs, {}), u" "_qs,
         {u"sman:S01"_qs, u"exec:Executive"_qs, u"level1:L1"_qs, u"otype:RETAIL"_qs}},
        // The slots are taken where they stand: a blank executive slot in front
        // of filled lower slots gives no executive row and keeps both codes.
        {"a blank executive slot before filled lower slots",
         QString(18, u' ') + u"Level2"_qs + field(u"E009"_qs, 12) + u"Level3"_qs + field(u"M009"_qs, 12), u" "_qs,
         {u"sman:S01"_qs, u"level1:E009"_qs, u"level2:M009"_qs, u"otype:RETAIL"_qs}},
        {"a route that is blank", QString(), blankRoute,
         {u"sman:S01"_qs, u"otype:RETAIL"_qs, u"sroute:SR01"_qs, u"spoint:P1"_qs, u"depo:D1"_qs, u"area:A1"_qs}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Padding the stamp to 100 characters blanks whatever the record held there, so a short or
        // empty stamp leaves no old codes behind.
        const CallStatistics s = statisticsOf(successCall().put(21, field(c.stamp, 100)), kCallCycle, c.chain);
        EXPECT_EQ(trendKeys(s), c.keys);
        for (const SalesTrendPosting &p : s.salesTrend) {
            // Each row carries the full quantity of the call, 12 units of 24 = 288; it is not
            // shared out among the keys.
            EXPECT_EQ(p.quantity, 12 * 24);
            EXPECT_EQ(p.period, 3);
            EXPECT_EQ(p.year, u"2026"_qs);
        }
    }
    // A return subtracts.
    EXPECT_EQ(statisticsOf(successCall().put(581, field(u"7"_qs))).salesTrend.front().quantity, -12 * 24);
}

TEST(CallStatistics, ARecordWhoseStatisticsCannotBeHeldIsRefused)
{
    // The outlet type becomes the DescCode of the trend's otype row, which cannot hold 13
    // characters. The 40000 contained units exceed 32767, the largest signed 16-bit value. The
    // refusal has to name the column concerned.
    const struct {
        const char *what;
        CallRecordText record;
        const char *column;
    } cases[] = {
        {"an outlet type of 13 characters", successCall().put(181, u"ABCDEFGHIJKLM"_qs), "DescCode"},
        {"contained small units beyond 16 bits", successCall().put(1211, field(u"40000"_qs)), "ContainedSmallUnit"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(refusal([&] { statisticsOf(c.record); }).contains(QLatin1String(c.column)));
    }
    // A not-success call posts nothing, so nothing of it is refused.
    EXPECT_TRUE(refusal([] {
                    // The card row is still built here with the same 13-character outlet type, so
                    // the empty refusal shows that the card accepts it and that the limit belongs
                    // to the trend posting.
                    statisticsOf(successCall().put({{421, field(u"@@NotSuccessCall@@"_qs)}, {181, u"ABCDEFGHIJKLM"_qs}}));
                }).isEmpty());
}

TEST(ProgramNames, TheBlockFollowsTheStockLocationAndTheComprehensiveFlag)
{
    // Joins the five programme columns into one text that keeps two cases apart: "-" is a column
    // the card was never given, a blank is a name that was set but is empty.
    auto names = [](const CallRecordText &r, const SalesCallContext &context = kCallCycle) {
        const CallRow card =
            withProgramNames(salesRecordCardRow(r.text(), u"outlet"_qs, u"OUT1"_qs, context), r.text(), context.invoicing);
        QStringList all;
        for (const char *column : {"ProgramNameBonus", "ProgramNameDiscount", "ProgramNameDiscountFIX",
                                   "ProgramNameDiscountAccum", "ProgramNameDiscountFIXAccum"})
            all << (card.value(column).isValid() ? card.value(column).toString() : u"-"_qs);
        return all.join(u'|');
    };
    // Lays out the five names one after another from the given position. The discount name is left
    // empty on purpose, so a reader that skipped blank names would shift F into its place.
    auto block = [](int start) {
        return std::pair<int, QString>{start, field(u"B"_qs) + field(QString()) + field(u"F"_qs) + field(u"ACC"_qs, 220)
                                                  + field(u"FACC"_qs, 220)};
    };
    // Blanks from 1211 to 1690 cover all three places where a block can start, so only the block a
    // case adds can supply names.
    CallRecordText withAll = successCall().put(1211, QString(480, u' '));
    // A stock location at 621 decides first: with it the block starts at 1351 even when the
    // comprehensive flag is set. Without it the flag chooses between 1211 and 1571. An unknown
    // marker gets blank names although a filled block stands at 1211, while invoicing and
    // not-success records leave the columns unset.
    const struct {
        const char *what;
        CallRecordText record;
        SalesCallContext context;
        QString expected;
    } cases[] = {
        {"no stock location, plain: from 1211", CallRecordText(withAll).put({block(1211)}), kCallCycle,
         u"B| |F|ACC|FACC"_qs},
        {"no stock location, comprehensive: from 1571", CallRecordText(withAll).put({{441, u"1"_qs}, block(1571)}),
         kCallCycle, u"B| |F|ACC|FACC"_qs},
        {"a stock location: from 1351", CallRecordText(withAll).put({{621, field(u"WH1"_qs)}, {441, u"1"_qs}, block(1351)}),
         kCallCycle, u"B| |F|ACC|FACC"_qs},
        {"an all-blank block", withAll, kCallCycle, u" | | | | "_qs},
        {"an unknown marker: blanks only", CallRecordText(withAll).put({{421, field(u"@@Other@@"_qs)}, block(1211)}),
         kCallCycle, u" | | | | "_qs},
        {"invoicing: none", CallRecordText(withAll).put({block(1211)}), kInvoicing, u"-|-|-|-|-"_qs},
        {"not success: none", CallRecordText(withAll).put({{421, field(u"@@NotSuccessCall@@"_qs)}, block(1211)}),
         kCallCycle, u"-|-|-|-|-"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(names(c.record, c.context), c.expected);
    }
    // A name longer than its 15 characters refuses the record.
    EXPECT_TRUE(refusal([&] { names(CallRecordText(withAll).put(1211, u"PROGRAMME-NAME-16"_qs)); })
                    .contains(u"ProgramNameBonus"_qs));
}

} // namespace call_statistics_test
