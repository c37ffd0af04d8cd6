// The call statistics through the real server: a success call of a salesman
// placed under two levels, on a sub-route of the master geography, posts its
// month's statistics, its profitability and its ten sales-trend rows with the
// card row, and gets its programme names; an invoicing record adds only to the
// profitability, a not-success call to none of them.
#include "CallsServer.h"
#include "SalesCallCases.h"

#include "calls/statistics/ProductCallStatisticsTable.h"
#include "calls/statistics/ProductProfitabilityTable.h"
#include "calls/statistics/SalesTrendTable.h"
#include "master/geography/GeographyServer.h"

namespace call_statistics_server_test {

using namespace cc::calls::test;

namespace {

using CallStatisticsServer = CallsServer;
namespace geo = cc::master::geography::test;

// S01 under level-1 L1 and level-2 L2; 12 units of 24 at 2500 costing 48000 a
// unit; a stock location, so the programme names stand from 1351.
CallRecordText placedSalesmansCall()
{
    return successCall().put({{21, field(u"Level1Executive"_qs, 18) + u"LEVEL1"_qs + field(u"L1"_qs, 12) + u"LEVEL2"_qs
                                       + field(u"L2"_qs, 12)},
                              {621, field(u"WH1"_qs)},
                              {1061, field(u"48000"_qs)},
                              {1121, field(u"Tea 250g"_qs, 50)},
                              {1171, field(u"PRC"_qs)},
                              {1191, field(u"PCS"_qs)},
                              {1211, field(u"24"_qs)},
                              {1231, field(u"CARTON"_qs)},
                              {1351, field(u"BONUS-A"_qs) + field(u"DISC-B"_qs) + field(QString()) + field(u"ACCUM"_qs, 220)}});
}

} // namespace

TEST_F(CallStatisticsServer, ASuccessCallPostsItsStatisticsWithItsCard)
{
    ASSERT_NO_FATAL_FAILURE(serve());
    {
        cc::test::TestClient depot = clientModule();
        depot.send(geo::appendFind(u"ServerGeographicSubRoute"_qs, u"SR01"_qs));
        depot.readText();
        geo::Node subRoute;
        subRoute.code = u"SR01"_qs;
        subRoute.underArea = u"A1"_qs;
        subRoute.underDepo = u"D1"_qs;
        subRoute.underStockPoint = u"P1"_qs;
        subRoute.underRoute = u"R1"_qs;
        depot.send(geo::addGeography(u"ServerGeographicSubRoute"_qs, subRoute));
        ASSERT_TRUE(depot.readText().startsWith(u"@@ADDGeographyDONE@@"_qs));
    }
    TestClient c = client();
    ASSERT_TRUE(call(c, placedSalesmansCall()).startsWith(kAccepted));
    ASSERT_TRUE(call(c, placedSalesmansCall(), u"0@@SaveInvoicing@@MOD01"_qs).startsWith(kAccepted));
    ASSERT_TRUE(call(c, placedSalesmansCall().put(421, field(u"@@NotSuccessCall@@"_qs))).startsWith(kAccepted));
    c.close();
    ASSERT_TRUE(stop());

    Db history = openHistory();
    ASSERT_TRUE(history);
    const QString yearText = QString::number(year);
    const QList<QVariantMap> card = rows(*history, tableStarting(*history, u"RecordCard"_qs));
    ASSERT_EQ(card.size(), 3);
    EXPECT_EQ(card[0].value(u"ProgramNameBonus"_qs).toString(), u"BONUS-A"_qs);
    EXPECT_EQ(card[0].value(u"ProgramNameDiscount"_qs).toString(), u"DISC-B"_qs);
    EXPECT_EQ(card[0].value(u"ProgramNameDiscountFIX"_qs).toString(), u" "_qs);
    EXPECT_EQ(card[0].value(u"ProgramNameDiscountAccum"_qs).toString(), u"ACCUM"_qs);
    EXPECT_EQ(card[0].value(u"Periode"_qs).toInt(), period);
    EXPECT_TRUE(card[1].value(u"ProgramNameBonus"_qs).isNull()); // invoicing
    EXPECT_TRUE(card[2].value(u"ProgramNameBonus"_qs).isNull()); // not success

    // The month's statistics count the call-cycle success call only.
    const QList<QVariantMap> monthly = rows(*history, cc::calls::productCallStatisticsTableName(yearText, period));
    ASSERT_EQ(monthly.size(), 1);
    EXPECT_EQ(monthly[0].value(u"CustCode"_qs).toString(), u"S01"_qs);
    EXPECT_EQ(monthly[0].value(u"DescCode"_qs).toString(), u"ITEM1"_qs);
    EXPECT_EQ(monthly[0].value(u"TotalCalls"_qs).toDouble(), 1);
    EXPECT_EQ(monthly[0].value(u"TotalEffCall"_qs).toDouble(), 1);
    EXPECT_EQ(monthly[0].value(u"TotalVolume"_qs).toDouble(), 288);
    EXPECT_EQ(monthly[0].value(u"EndingStockInOutlet"_qs).toDouble(), 72);

    // The profitability adds the invoicing record too: 2 x 288 smallest units,
    // costing 48000 / 24 each.
    const QList<QVariantMap> profit = rows(*history, cc::calls::productProfitabilityTableName(yearText, period));
    ASSERT_EQ(profit.size(), 1);
    EXPECT_EQ(profit[0].value(u"ItemName"_qs).toString(), u"Tea 250g"_qs);
    EXPECT_EQ(profit[0].value(u"PrincipalCode"_qs).toString(), u"PRC"_qs);
    EXPECT_EQ(profit[0].value(u"GroupProduct"_qs).toString(), u"GRP1"_qs);
    EXPECT_EQ(profit[0].value(u"SalesVolume"_qs).toDouble(), 576);
    EXPECT_EQ(profit[0].value(u"SalesValue"_qs).toDouble(), 60000);
    EXPECT_EQ(profit[0].value(u"SalesCOGS"_qs).toDouble(), 576 * 2000);

    // Ten trend rows, each with the call's quantity in the calendar's period.
    QStringList keys;
    for (const QVariantMap &row : rows(*history, cc::calls::salesTrendTableName(yearText))) {
        keys << row.value(u"DescKey"_qs).toString() + u':' + row.value(u"DescCode"_qs).toString();
        EXPECT_EQ(row.value(u"KeyCode"_qs).toString(), u"ITEM1"_qs);
        EXPECT_EQ(row.value(u"SmallestUnit"_qs).toString(), u"PCS"_qs);
        EXPECT_EQ(row.value(u"ContainedSmallUnit"_qs).toInt(), 24);
        EXPECT_EQ(row.value(u"UnitInReport"_qs).toString(), u"CARTON"_qs);
        for (int p = 1; p <= 12; ++p)
            EXPECT_EQ(row.value(u"Period%1"_qs.arg(p)).toDouble(), p == period ? 288 : 0) << p;
    }
    EXPECT_EQ(keys, (QStringList{u"sman:S01"_qs, u"exec:Executive"_qs, u"level1:L1"_qs, u"level2:L2"_qs,
                                 u"otype:RETAIL"_qs, u"sroute:SR01"_qs, u"route:R1"_qs, u"spoint:P1"_qs, u"depo:D1"_qs,
                                 u"area:A1"_qs}));
    history->close();
}

// The stamp is stored as received: a blank executive slot in front of filled
// lower slots posts no executive row and keeps both codes where they stand.
TEST_F(CallStatisticsServer, TheStampIsSlicedAsReceived)
{
    ASSERT_NO_FATAL_FAILURE(serve());
    TestClient c = client();
    const QString stamp = QString(18, u' ') + u"Level2"_qs + field(u"E009"_qs, 12) + u"Level3"_qs + field(u"M009"_qs, 12);
    ASSERT_TRUE(call(c, placedSalesmansCall().put(21, field(stamp, 100))).startsWith(kAccepted));
    c.close();
    ASSERT_TRUE(stop());

    Db history = openHistory();
    ASSERT_TRUE(history);
    QStringList keys;
    for (const QVariantMap &row : rows(*history, cc::calls::salesTrendTableName(QString::number(year))))
        keys << row.value(u"DescKey"_qs).toString() + u':' + row.value(u"DescCode"_qs).toString();
    EXPECT_EQ(keys, (QStringList{u"sman:S01"_qs, u"level1:E009"_qs, u"level2:M009"_qs, u"otype:RETAIL"_qs}));
    history->close();
}

} // namespace call_statistics_server_test
