/*
 * Adds up a counter column over the rows of a period, narrowed to one salesman when a code is
 * given.
 */
#include "reports/performance/TotalCallsTable.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Recordset.h"
#include "reports/performance/FigureRows.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

#include <cmath>

namespace cc::reports::performance {

qint64 sumTotalCalls(cc::engine::Database &db, int period, const std::optional<QString> &salesman)
{
    const QString table = cc::schema::tableName(cc::schema::totalCallsLayout(), cc::db::dataSuffix());
    QString sql = QLatin1String("Select TotalCalls from [") + table + QLatin1String("] Where Period = ?");
    QVariantList params{period};
    if (salesman) {
        sql += QLatin1String(" And SalesmanCode = ?");
        // Placeholders are filled in order, so the code has to follow the period.
        params << *salesman;
    }
    qint64 sum = 0;
    const RowsPtr rows = rowsOrNone(db, sql, params);
    if (!rows)
        return sum;
    // Rounding comes before adding: rows of 2.5 and 2.5 add 2 each and give 4, not 5.
    for (; !rows->eof(); rows->moveNext())
        sum += static_cast<qint64>(std::nearbyint(numberAt(*rows, QStringLiteral("TotalCalls"))));
    rows->close();
    return sum;
}

} // namespace cc::reports::performance
