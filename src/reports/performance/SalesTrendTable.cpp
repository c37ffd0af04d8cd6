/*
 * Fetches one product's row at one node from a year's trend table and copies it into a
 * SalesTrendRow. An unnamed table, a failed read and a search without a match all come back as
 * nullopt, so the caller cannot tell them apart.
 */
#include "reports/performance/SalesTrendTable.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Recordset.h"
#include "reports/performance/FigureRows.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

namespace cc::reports::performance {

std::optional<SalesTrendRow> salesTrendOf(cc::engine::Database &history, const QString &year, const QString &itemKey,
                                          const QString &levelWord, const QString &nodeCode)
{
    const QString table =
        cc::schema::tableName(cc::schema::salesTrendYearLayout(), cc::db::dataSuffix(), cc::schema::Year{year});
    if (table.isEmpty())
        return std::nullopt;
    const RowsPtr rows = rowsOrNone(history, selectFrom(table) + QLatin1String(" Where KeyCode = ? And DescKey = ? And DescCode = ?"),
                                    {itemKey, levelWord, nodeCode});
    // The query has no Order by, so if several rows match, which one is used is up to the
    // database.
    if (!rows || rows->eof())
        return std::nullopt;
    SalesTrendRow row;
    row.smallestUnit = textAt(*rows, QStringLiteral("SmallestUnit"));
    row.containedSmallUnit = numberAt(*rows, QStringLiteral("ContainedSmallUnit"));
    row.unitInReport = textAt(*rows, QStringLiteral("UnitInReport"));
    // Columns count from 1 and the array from 0: Period1 goes to periods[0], Period12 to
    // periods[11].
    for (int i = 0; i < 12; ++i)
        row.periods[i] = numberAt(*rows, QStringLiteral("Period%1").arg(i + 1));
    rows->close();
    return row;
}

} // namespace cc::reports::performance
