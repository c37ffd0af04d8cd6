/*
 * Adds up nine volume, value and cost columns over the rows of one period's table that carry a
 * given code. The selector decides which column the code is matched against, and the sums are
 * built here row by row, not by the query. A table that cannot be named, found or read gives
 * nullopt, while a readable one without a matching row gives nine zeros.
 */
#include "reports/performance/ProfitabilityTable.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "reports/performance/FigureRows.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

namespace cc::reports::performance {

std::optional<ProfitSums> profitabilitySums(cc::engine::Database &history, const QString &year, int period,
                                            ProfitSelector selector, const QString &code)
{
    const QString table = cc::schema::tableName(cc::schema::productProfitabilityLayout(), cc::db::dataSuffix(),
                                                cc::schema::YearPeriod{year, period});
    if (table.isEmpty() || !history.tableExists(table))
        return std::nullopt;
    QLatin1String column("ItemCode");
    if (selector == ProfitSelector::ProductGroup)
        column = QLatin1String("GroupProduct");
    else if (selector == ProfitSelector::Principal)
        column = QLatin1String("PrincipalCode");
    // Same order as ProfitSums: index i names the column and its slot, so SalesCOGS, at 6, lands
    // in sums[6]. Reordering one without the other would silently mix up figures.
    static const char *const kSummed[] = {"SalesVolume", "SalesValue", "ReturnVolume", "ReturnValue", "BonusVolume",
                                          "BonusValue",  "SalesCOGS",  "ReturnCOGS",   "BonusCOGS"};
    ProfitSums sums{};
    const RowsPtr rows = rowsOrNone(history, selectFrom(table) + QLatin1String(" Where ") + column + QLatin1String(" = ?"),
                                    {code});
    if (!rows)
        return std::nullopt;
    for (; !rows->eof(); rows->moveNext())
        for (std::size_t i = 0; i < sums.size(); ++i)
            sums[i] += numberAt(*rows, QLatin1String(kSummed[i]));
    rows->close();
    return sums;
}

} // namespace cc::reports::performance
