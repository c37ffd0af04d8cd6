/*
 * Adds up the stored figures of one node of the sales geography: open outlets from the current
 * database and call performance from the history database. Both pick a table by level word and
 * node code, then sum over all its rows. An unknown level, a refused code or a missing table ends
 * in zeros rather than an error, so a caller cannot tell these from a node without activity.
 */
#include "reports/performance/NodeTotalsTable.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Recordset.h"
#include "reports/performance/FigureRows.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

namespace cc::reports::performance {

namespace {

using cc::schema::OutletLevel;

// The match is exact, including case. The profit monitor's short words "SPoint" and "SRoute" are
// not known here and give null.
const cc::schema::TableLayout *outletPositionOf(const QString &levelWord)
{
    if (levelWord == u"Area")
        return &cc::schema::outletPositionLayout(OutletLevel::Area);
    if (levelWord == u"Depo")
        return &cc::schema::outletPositionLayout(OutletLevel::Depo);
    if (levelWord == u"StockPoint")
        return &cc::schema::outletPositionLayout(OutletLevel::StockPoint);
    if (levelWord == u"Route")
        return &cc::schema::outletPositionLayout(OutletLevel::Route);
    if (levelWord == u"SubRoute")
        return &cc::schema::outletPositionLayout(OutletLevel::SubRoute);
    return nullptr;
}

} // namespace

const std::array<QString, 18> &performanceColumns()
{
    static const std::array<QString, 18> columns = [] {
        const char *six[] = {"TotalCalls", "TotalEffCall", "TotalNotCall", "TotalTimeOutCall", "TotalVolume",
                             "TotalReturn"};
        const char *endings[] = {"", "NPL", "Drive"};
        std::array<QString, 18> names;
        int i = 0;
        // The ending changes slowest: index 0 is TotalCalls, 6 is TotalCallsNPL and 17 is
        // TotalReturnDrive. The list is made on the first call and kept.
        for (const char *ending : endings)
            for (const char *name : six)
                names[i++] = QLatin1String(name) + QLatin1String(ending);
        return names;
    }();
    return columns;
}

float openOutlets(cc::engine::Database &current, const QString &levelWord, const QString &nodeCode)
{
    const cc::schema::TableLayout *layout = outletPositionOf(levelWord);
    if (!layout)
        return 0;
    const QString table = cc::schema::tableName(*layout, cc::db::dataSuffix(), cc::schema::NodeCode{nodeCode});
    if (table.isEmpty())
        return 0;
    // The sum is kept as a float, which holds whole numbers exactly up to 16777216.
    float sum = 0;
    const RowsPtr rows = rowsOrNone(current, selectFrom(table) + QLatin1String(" order by KeyCode"));
    if (!rows)
        return sum;
    for (; !rows->eof(); rows->moveNext())
        sum += float(numberAt(*rows, QStringLiteral("TotalOpenOutlets")));
    rows->close();
    return sum;
}

PerformanceTotals performanceTotals(cc::engine::Database &history, const QString &yearPeriod,
                                    const QString &levelWord, const QString &nodeCode)
{
    PerformanceTotals totals{};
    // The node code becomes part of a table name and cannot be bound to a ? mark, so it is checked
    // before the name is built.
    if (!cc::schema::isAcceptableNodeCode(nodeCode))
        return totals;
    // Period "202403", level "Area" and node "N1" give "202403OutletTypePerformanceByAreaN1"
    // followed by the data suffix.
    const QString table = yearPeriod + QLatin1String("OutletTypePerformanceBy") + levelWord + nodeCode.trimmed()
                          + cc::db::dataSuffix().trimmed();
    const RowsPtr rows = rowsOrNone(history, selectFrom(table) + QLatin1String(" order by KeyCode"));
    if (!rows)
        return totals;
    const std::array<QString, 18> &columns = performanceColumns();
    // Each row adds to all 18 totals, and a column without a value adds 0.
    for (; !rows->eof(); rows->moveNext())
        for (std::size_t i = 0; i < columns.size(); ++i)
            totals[i] += numberAt(*rows, columns[i]);
    rows->close();
    return totals;
}

} // namespace cc::reports::performance
