/*
 * Adds the amounts of one call to the monthly row of its item. The item's texts and the amounts
 * travel in one update, and a row holding the same texts with zeroed sums goes along for an item
 * that has none yet.
 */
#include "calls/statistics/ProductProfitabilityTable.h"

#include "calls/KeyedRows.h"
#include "db/DatabaseFiles.h"
#include "schema/Creators.h"

namespace cc::calls {

QString productProfitabilityTableName(const QString &year, int period)
{
    return schema::tableName(schema::productProfitabilityLayout(), db::dataSuffix(), schema::YearPeriod{year, period});
}

void postProfitability(engine::Database &history, const ProfitabilityPosting &posting)
{
    // The item code alone finds the row. The name, principal and group are values to be written,
    // so an item that was renamed or regrouped keeps its row and takes the latest call's texts.
    CallRow key;
    key.set("ItemCode", posting.item.value("ItemCode"));
    KeyedChange change{productProfitabilityTableName(posting.year, posting.period), key,
                       QStringLiteral("ItemCode = ?, ItemName = ?, PrincipalCode = ?, GroupProduct = ?, "
                                      "SalesVolume = SalesVolume + ?, SalesValue = SalesValue + ?, "
                                      "ReturnVolume = ReturnVolume + ?, ReturnValue = ReturnValue + ?, "
                                      "BonusVolume = BonusVolume + ?, SalesCOGS = SalesCOGS + ?, "
                                      "ReturnCOGS = ReturnCOGS + ?, BonusCOGS = BonusCOGS + ?"),
                       {posting.item.value("ItemCode"), posting.item.value("ItemName"), posting.item.value("PrincipalCode"),
                        posting.item.value("GroupProduct"), posting.salesVolume, posting.salesValue,
                        posting.returnVolume, posting.returnValue, posting.bonusVolume, posting.salesCOGS,
                        posting.returnCOGS, posting.bonusCOGS}};
    // The sums start at 0 because the change carries the amounts. BonusValue is among them
    // although the posting has no amount for it, so the change leaves that column alone.
    CallRow fresh = posting.item;
    for (const char *sum : {"SalesVolume", "SalesValue", "ReturnVolume", "ReturnValue", "BonusVolume", "BonusValue",
                            "SalesCOGS", "ReturnCOGS", "BonusCOGS"})
        fresh.set(sum, 0);
    changeOrAddKeyedRow(history, change, fresh, [&posting](engine::Database &d) {
        schema::CreateProductProfitabilityTable(d, db::dataSuffix(), schema::YearPeriod{posting.year, posting.period});
    });
}

} // namespace cc::calls
