/*
 * Totals two price columns over a period's rows, optionally for one salesman, and counts the rows
 * added. The count lets a caller tell prices that sum to 0 from no rows at all; a failed read
 * looks like the latter.
 */
#include "reports/performance/SellingOutPriceTable.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Recordset.h"
#include "reports/performance/FigureRows.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

namespace cc::reports::performance {

SellingPrices sumSellingPrices(cc::engine::Database &db, double period, const std::optional<QString> &salesman)
{
    const QString table = cc::schema::tableName(cc::schema::productSellingOutPriceLayout(), cc::db::dataSuffix());
    QString sql = QLatin1String("Select SellingOut, SellingIn from [") + table + QLatin1String("] Where Period = ?");
    QVariantList params{period};
    // An empty code still filters; only nullopt takes in every salesman. The value is appended
    // after period because parameters bind in placeholder order.
    if (salesman) {
        sql += QLatin1String(" And SalesmanCode = ?");
        params << *salesman;
    }
    SellingPrices sums;
    const RowsPtr rows = rowsOrNone(db, sql, params);
    if (!rows)
        return sums;
    for (; !rows->eof(); rows->moveNext()) {
        sums.sellingOut += numberAt(*rows, QStringLiteral("SellingOut"));
        sums.sellingIn += numberAt(*rows, QStringLiteral("SellingIn"));
        ++sums.rows;
    }
    rows->close();
    return sums;
}

} // namespace cc::reports::performance
