/*
 * Adds one sales call to the monthly row of its salesman and item. The posting becomes an update
 * with its values and a zeroed starting row; changeOrAddKeyedRow gets both, with the step that
 * makes the month's table.
 */
#include "calls/statistics/ProductCallStatisticsTable.h"

#include "calls/KeyedRows.h"
#include "db/DatabaseFiles.h"
#include "schema/Creators.h"

namespace cc::calls {

QString productCallStatisticsTableName(const QString &year, int period)
{
    return schema::tableName(schema::customerMonthlyCardLayout(), db::dataSuffix(), schema::YearPeriod{year, period});
}

void postProductCall(engine::Database &history, const ProductCallPosting &posting)
{
    KeyedChange change{productCallStatisticsTableName(posting.year, posting.period), posting.key,
                       QStringLiteral("CustCode = ?, TotalCalls = TotalCalls + 1, TotalEffCall = TotalEffCall + ?, "
                                      "TotalVolume = TotalVolume + ?, TotalReturn = TotalReturn + ?"),
                       {posting.key.value("CustCode"), posting.effectiveCalls, posting.volume, posting.returned}};
    // Text and values must grow together, since each question mark takes the next value in order.
    // When no stock was found, the row keeps its last stock and date.
    if (posting.endingStock) {
        change.assignments += QStringLiteral(", EndingStockInOutlet = ?, EndingStockDate = ?");
        change.values << posting.endingStock->first << posting.endingStock->second;
    }
    // The counters start at 0 because the change itself carries the call's figures; filling them
    // in here too would count the first call twice.
    CallRow fresh = posting.key;
    for (const char *counter : {"TotalCalls", "TotalEffCall", "TotalNotCall", "TotalTimeOutCall", "TotalVolume",
                                "TotalReturn", "EndingStockInOutlet"})
        fresh.set(counter, 0);
    fresh.set("EndingStockDate", posting.workingDay);
    changeOrAddKeyedRow(history, change, fresh, [&posting](engine::Database &d) {
        schema::CreateCustomerMonthlyCardTable(d, db::dataSuffix(), schema::YearPeriod{posting.year, posting.period});
    });
}

} // namespace cc::calls
