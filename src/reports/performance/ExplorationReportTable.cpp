/*
 * Collects the customer codes of one period's theme-1 reports with a single query, whose text and
 * parameter list grow together.
 */
#include "reports/performance/ExplorationReportTable.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Recordset.h"
#include "reports/performance/FigureRows.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

namespace cc::reports::performance {

QStringList explorationCustomers(cc::engine::Database &db, const QString &year, int period,
                                 const std::optional<QString> &userId)
{
    const QString table =
        cc::schema::tableName(cc::schema::oneMinuteReportLayout(), cc::db::dataSuffix(), cc::schema::Year{year});
    QString sql = QLatin1String("Select CustomerCode from [") + table + QLatin1String("] Where ReportPeriod = ?");
    // The ? marks are filled by position, so the period goes in first and the user second, in the
    // order of their clauses.
    QVariantList params{period};
    if (userId) {
        sql += QLatin1String(" And UserID = ?");
        params << *userId;
    }
    sql += QLatin1String(" And Theme = 1");
    QStringList customers;
    const RowsPtr rows = rowsOrNone(db, sql, params);
    if (!rows)
        return customers;
    // Each row adds an entry, so a customer with two reports in the period is listed twice.
    for (; !rows->eof(); rows->moveNext())
        customers << textAt(*rows, QStringLiteral("CustomerCode"));
    rows->close();
    return customers;
}

} // namespace cc::reports::performance
