/*
 * Counts a period's loyalty rows with one Count query, narrowed to a salesman on request.
 */
#include "reports/performance/LoyaltyTable.h"

#include "db/DatabaseFiles.h"
#include "reports/performance/FigureRows.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

namespace cc::reports::performance {

int countLoyalty(cc::engine::Database &db, int period, const std::optional<QString> &salesman)
{
    const QString table = cc::schema::tableName(cc::schema::customersLoyaltyLayout(), cc::db::dataSuffix());
    // Only an absent salesman means all rows; an empty code is still bound as a condition. The
    // values follow the order of the ? marks.
    if (salesman)
        return countOrZero(db, countFrom(table) + QLatin1String(" Where SalesmanCode = ? And Period = ?"),
                           {*salesman, period});
    return countOrZero(db, countFrom(table) + QLatin1String(" Where Period = ?"), {period});
}

} // namespace cc::reports::performance
