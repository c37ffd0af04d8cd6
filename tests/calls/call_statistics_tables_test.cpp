// The statistics tables a sales call posts to, on a real encrypted file: their
// names from the calendar's year and period, a row per key added once and then
// added to, a new month or year in a new table, and the period column of the
// sales trend.
#include "support/DbTestSupport.h"
#include "support/StatementPlanCheck.h"

#include "calls/statistics/ProductCallStatisticsTable.h"
#include "calls/statistics/ProductProfitabilityTable.h"
#include "calls/statistics/SalesTrendTable.h"
#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"

namespace call_statistics_tables_test {

using namespace cc::calls;
using cc::engine::test::DbTest;

namespace {

// The expected names end in the database layer's own suffix with its blanks trimmed, so the name
// checks do not depend on what that suffix is.
QString suffix() { return cc::db::dataSuffix().trimmed(); }

// Builds a posting for ITEM1 whose counts follow the sign of the volume: 36 gives one effective
// call and no return, -24 gives -1 and 24 returned, 0 gives neither. The working day stays 46083
// whatever date the stock carries, so a test can tell which of the two dates was stored.
ProductCallPosting call(const QString &salesman, int period, double volume, std::optional<std::pair<double, double>> stock)
{
    ProductCallPosting p;
    p.year = u"2026"_qs;
    p.period = period;
    p.workingDay = 46083;
    p.key.set("CustCode", salesman).set("DescKey", u"produk"_qs).set("DescCode", u"ITEM1"_qs);
    p.effectiveCalls = volume > 0 ? 1 : volume < 0 ? -1 : 0;
    p.volume = volume;
    p.returned = volume < 0 ? -volume : 0;
    p.endingStock = stock;
    return p;
}

class CallStatisticsTables : public cc::test::PlanCheckedDbTest
{
protected:
    // The given columns of the first row the condition finds (invalid when none).
    static QVariantList values(cc::engine::Database &db, const QString &table, const QStringList &columns,
                               const QString &where, const QVariantList &key)
    {
        // One query per column, so the results stand in the order of the columns asked for. A row
        // that is not found gives invalid values instead of a shorter list, and the caller's
        // comparison fails on them.
        QVariantList all;
        for (const QString &c : columns) {
            const QVariantList found = column(db, QStringLiteral("Select * From [%1] Where %2").arg(table, where), c, key);
            all << (found.isEmpty() ? QVariant() : found.value(0));
        }
        return all;
    }
};

} // namespace

TEST_F(CallStatisticsTables, NamesComeFromTheCalendarsYearAndPeriod)
{
    // The period is padded to two digits, 3 becoming 03. The sales trend has one table a year, so
    // its name takes no period.
    EXPECT_EQ(productProfitabilityTableName(u"2004"_qs, 3), u"200403ProductProfitability"_qs + suffix());
    EXPECT_EQ(salesTrendTableName(u"2004"_qs), u"SalesTrendYear2004"_qs + suffix());
    EXPECT_EQ(productCallStatisticsTableName(u"2004"_qs, 12), u"RecordCard200412"_qs + suffix());
    // A three-digit period does not fit the name: the answer is an empty name, not a longer one.
    EXPECT_TRUE(productCallStatisticsTableName(u"2004"_qs, 100).isEmpty());
}

TEST_F(CallStatisticsTables, MonthlyRowsCountPerSalesmanAndItem)
{
    auto db = create();
    postProductCall(*db, call(u"S01"_qs, 3, 36, std::pair{72.0, 46001.0}));
    postProductCall(*db, call(u"S01"_qs, 3, -24, std::pair{12.0, 45990.0})); // an older call posted later
    postProductCall(*db, call(u"S'2"_qs, 3, 0, std::nullopt));                // counted only
    postProductCall(*db, call(u"S01"_qs, 4, 12, std::pair{1.0, 46100.0}));   // a new month, a new table

    const QStringList columns{u"TotalCalls"_qs, u"TotalEffCall"_qs, u"TotalNotCall"_qs, u"TotalTimeOutCall"_qs,
                              u"TotalVolume"_qs, u"TotalReturn"_qs, u"EndingStockInOutlet"_qs, u"EndingStockDate"_qs};
    const QString march = productCallStatisticsTableName(u"2026"_qs, 3);
    const QString where = u"CustCode = ? And DescKey = 'produk' And DescCode = 'ITEM1'"_qs;
    // Both March calls of S01 end in this row: two calls, 1 - 1 = 0 effective, a volume of 36 - 24
    // = 12 and 24 returned. The ending stock is replaced, not summed, and the last posting wins
    // although its date, 45990, lies before 46001.
    EXPECT_EQ(values(*db, march, columns, where, {u"S01"_qs}), (QVariantList{2.0, 0.0, 0.0, 0.0, 12.0, 24.0, 12.0, 45990.0}));
    // Without a stock the new row holds 0 and takes the working day, 46083, as its stock date. The
    // quote in the salesman code must come through both the posting and the lookup unchanged.
    EXPECT_EQ(values(*db, march, columns, where, {u"S'2"_qs}), (QVariantList{1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 46083.0}));
    EXPECT_EQ(values(*db, productCallStatisticsTableName(u"2026"_qs, 4), columns, where, {u"S01"_qs}),
              (QVariantList{1.0, 1.0, 0.0, 0.0, 12.0, 0.0, 1.0, 46100.0}));
}

TEST_F(CallStatisticsTables, ProfitabilityAddsUpPerItemAndKeepsTheLastTexts)
{
    auto db = create();
    ProfitabilityPosting sale{u"2026"_qs, 3, {}};
    sale.item.set("ItemCode", u"ITEM1"_qs).set("ItemName", u"Tea"_qs).set("PrincipalCode", u"P1"_qs).set("GroupProduct", u"G1"_qs);
    sale.salesVolume = 24;
    sale.salesValue = 60;
    sale.salesCOGS = 240;
    sale.bonusVolume = 6;
    sale.bonusCOGS = 30;
    postProfitability(*db, sale);
    ProfitabilityPosting ret{u"2026"_qs, 3, {}};
    // The item code differs from the sale's only in case and must still find the same row. The
    // changed name shows that texts are overwritten while amounts add up.
    ret.item.set("ItemCode", u"item1"_qs).set("ItemName", u"Green tea"_qs).set("PrincipalCode", u"P1"_qs).set("GroupProduct", u"G1"_qs);
    ret.returnVolume = 12;
    ret.returnValue = 30;
    ret.returnCOGS = 120;
    // Negative amounts take back the bonus given with the sale: 6 - 6 and 30 - 30 leave 0. The
    // return itself has its own columns, so the sales amounts stay at 24, 60 and 240.
    ret.bonusVolume = -6;
    ret.bonusCOGS = -30;
    postProfitability(*db, ret);

    const QString table = productProfitabilityTableName(u"2026"_qs, 3);
    // The lookup below reads a single row and would not reveal a second one, so the rows are
    // counted as well.
    EXPECT_EQ(column(*db, QStringLiteral("Select Count(*) As N From [%1]").arg(table), u"N"_qs).value(0).toInt(), 1);
    EXPECT_EQ(values(*db, table,
                     {u"ItemName"_qs, u"SalesVolume"_qs, u"SalesValue"_qs, u"ReturnVolume"_qs, u"ReturnValue"_qs,
                      u"BonusVolume"_qs, u"BonusValue"_qs, u"SalesCOGS"_qs, u"ReturnCOGS"_qs, u"BonusCOGS"_qs},
                     u"ItemCode = ?"_qs, {u"ITEM1"_qs}),
              (QVariantList{u"Green tea"_qs, 24.0, 60.0, 12.0, 30.0, 0.0, 0.0, 240.0, 120.0, 0.0}));
}

TEST_F(CallStatisticsTables, SalesTrendAddsToThePeriodsColumnOfEachKeysRow)
{
    auto db = create();
    auto posting = [](const QString &descKey, const QString &descCode, int period, double quantity, const QString &unit) {
        SalesTrendPosting p{u"2026"_qs, {}, period, quantity};
        p.row.set("KeyCode", u"ITEM1"_qs).set("DescKey", descKey).set("DescCode", descCode)
            .set("SmallestUnit", unit).set("ContainedSmallUnit", 12).set("UnitInReport", u"BOX"_qs);
        return p;
    };
    postSalesTrend(*db, posting(u"sman"_qs, u"S01"_qs, 5, 36, u"PCS"_qs));
    postSalesTrend(*db, posting(u"sman"_qs, u"S01"_qs, 5, -12, u"PCS"_qs));
    postSalesTrend(*db, posting(u"sman"_qs, u"S01"_qs, 6, 10, u"PCS"_qs));
    postSalesTrend(*db, posting(u"otype"_qs, u"R'X"_qs, 5, 36, u"PCS"_qs));
    postSalesTrend(*db, posting(u"otype"_qs, u"R'X"_qs, 13, 99, u"BTL"_qs)); // no such period column: units only

    const QString table = salesTrendTableName(u"2026"_qs);
    const QStringList columns{u"Period5"_qs, u"Period6"_qs, u"Period12"_qs, u"SmallestUnit"_qs};
    const QString where = u"KeyCode = 'ITEM1' And DescKey = ? And DescCode = ?"_qs;
    EXPECT_EQ(values(*db, table, columns, where, {u"sman"_qs, u"S01"_qs}), (QVariantList{24.0, 10.0, 0.0, u"PCS"_qs}));
    // Period 5 keeps its 36 and the 99 sent for period 13 shows up in none of the columns read,
    // yet the unit has changed from PCS to BTL.
    EXPECT_EQ(values(*db, table, columns, where, {u"otype"_qs, u"R'X"_qs}), (QVariantList{36.0, 0.0, 0.0, u"BTL"_qs}));
    // Five postings leave two rows, one for each pair of DescKey and DescCode; periods share a
    // row.
    EXPECT_EQ(column(*db, QStringLiteral("Select Count(*) As N From [%1]").arg(table), u"N"_qs).value(0).toInt(), 2);

    // A new year starts its own table.
    SalesTrendPosting next = posting(u"sman"_qs, u"S01"_qs, 1, 5, u"PCS"_qs);
    // Only the year and period differ from the earlier salesman postings, so the 5 must be found
    // under the same key in the other table.
    next.year = u"2027"_qs;
    postSalesTrend(*db, next);
    EXPECT_EQ(values(*db, salesTrendTableName(u"2027"_qs), {u"Period1"_qs}, where, {u"sman"_qs, u"S01"_qs}),
              (QVariantList{5.0}));
}

} // namespace call_statistics_tables_test
