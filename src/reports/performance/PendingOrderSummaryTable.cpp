/*
 * Makes one pass over the pending-order table and gathers a row count, a value total and the list
 * of item codes.
 */
#include "reports/performance/PendingOrderSummaryTable.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Recordset.h"
#include "reports/performance/FigureRows.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

namespace cc::reports::performance {

PendingOrderSummary summarizePendingOrders(cc::engine::Database &current)
{
    PendingOrderSummary summary;
    const QString table = cc::schema::tableName(cc::schema::pendingOrderLayout(), cc::db::dataSuffix());
    const RowsPtr rows = rowsOrNone(
        current, QLatin1String("Select ItemCode, OrderQty, PriceSet from [") + table + QLatin1String("] order by ItemCode"));
    if (!rows)
        return summary;
    for (; !rows->eof(); rows->moveNext()) {
        summary.lines += 1;
        // Both factors and their product are floats, only the running total is a double: 3 x 0.1
        // is added as about 0.3000000119.
        const float product =
            float(numberAt(*rows, QStringLiteral("OrderQty"))) * float(numberAt(*rows, QStringLiteral("PriceSet")));
        summary.value += double(product);
        // Whole codes are compared: B1 is listed after AB12, not taken for part of it.
        const QString item = textAt(*rows, QStringLiteral("ItemCode"));
        // The list is ascending because the query sorts by ItemCode. The comparison minds letter
        // case, so ab1 and AB1 are two entries.
        if (!summary.items.contains(item))
            summary.items << item;
    }
    rows->close();
    return summary;
}

} // namespace cc::reports::performance
