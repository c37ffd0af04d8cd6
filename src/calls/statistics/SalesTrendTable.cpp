/*
 * Adds the quantity of one call to the yearly row of an item under one key of the sales hierarchy.
 * Each posting serves a single key, so a call that counts under several levels needs one posting
 * for each.
 */
#include "calls/statistics/SalesTrendTable.h"

#include "calls/KeyedRows.h"
#include "db/DatabaseFiles.h"
#include "schema/Creators.h"

namespace cc::calls {

QString salesTrendTableName(const QString &year)
{
    return schema::tableName(schema::salesTrendYearLayout(), db::dataSuffix(), schema::Year{year});
}

void postSalesTrend(engine::Database &history, const SalesTrendPosting &posting)
{
    CallRow key;
    for (const char *column : {"KeyCode", "DescKey", "DescCode"})
        key.set(column, posting.row.value(column));
    KeyedChange change{salesTrendTableName(posting.year), key,
                       QStringLiteral("KeyCode = ?, SmallestUnit = ?, ContainedSmallUnit = ?, UnitInReport = ?"),
                       {posting.row.value("KeyCode"), posting.row.value("SmallestUnit"), posting.row.value("ContainedSmallUnit"),
                        posting.row.value("UnitInReport")}};
    // A period outside 1 to 12 has no column: the unit texts are still written, but the quantity
    // is left out.
    if (posting.period >= 1 && posting.period <= 12) {
        // The column name is one of twelve fixed names, never outside text.
        const QString column = QStringLiteral("Period%1").arg(posting.period);
        // arg() replaces both %1 marks at once, so period 3 appends ", Period3 = Period3 + ?" and
        // its value goes last.
        change.assignments += QStringLiteral(", %1 = %1 + ?").arg(column);
        change.values << posting.quantity;
    }
    CallRow fresh = posting.row;
    for (int p = 1; p <= 12; ++p)
        fresh.set(QStringLiteral("Period%1").arg(p), 0);
    changeOrAddKeyedRow(history, change, fresh, [&posting](engine::Database &d) {
        schema::CreateSalesTrendYearTable(d, db::dataSuffix(), schema::Year{posting.year});
    });
}

} // namespace cc::calls
