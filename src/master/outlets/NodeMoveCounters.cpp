/*
 * Shifts open-outlet counts by differences instead of recounting. The old place comes from the
 * caller as text and the new one is read from the database, so the node must be stored first. Both
 * become counter lists, and the rows naming the node are tallied by type and applied as signed
 * changes. A new outlet type has no old place, so its rows are only added.
 */
#include "master/outlets/NodeMoveCounters.h"

#include "master/outlets/CountedCode.h"
#include "master/outlets/CountedRowsTable.h"
#include "master/outlets/OutletCountingRule.h"
#include "master/outlets/OutletPositionCounters.h"
#include "master/outlets/OutletTypeTable.h"
#include "platform/engine/WriteStep.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace cc::master::outlets {

namespace {

// The counters of `of` that `in` does not name.
std::vector<OutletCounter> withoutShared(const std::vector<OutletCounter> &of, const std::vector<OutletCounter> &in)
{
    std::vector<OutletCounter> kept;
    for (const OutletCounter &counter : of)
        if (std::none_of(in.begin(), in.end(), [&](const OutletCounter &other) { return sameCounter(counter, other); }))
            kept.push_back(counter);
    return kept;
}

// Moves the counts of the rows that name `code` in `column` from the counters
// `from` to `to`.
void moveRowCounts(engine::Database &db, RowColumn column, const QString &code, const std::vector<OutletCounter> &from,
                   const std::vector<OutletCounter> &to)
{
    // A shared counter would get -n and then +n; at a total of n, the first would delete its row
    // and the second make it again.
    const std::vector<OutletCounter> leaving = withoutShared(from, to);
    const std::vector<OutletCounter> arriving = withoutShared(to, from);
    if (leaving.empty() && arriving.empty())
        return;
    const RegisteredOutletTypes types = RegisteredOutletTypes::load(db);
    // With T1 registered, one row typed t1 and one typed T1 give T1 -> 2: -2 for a leaving
    // counter, +2 for an arriving one.
    std::map<QString, int> rowsOfType; // registered code -> rows
    for (const CountedRow &row : countedRowsNaming(db, column, code))
        if (const std::optional<QString> key = types.keyOf(row.outletType))
            ++rowsOfType[*key];
    for (const auto &[key, rows] : rowsOfType) {
        for (const OutletCounter &counter : leaving)
            adjustOutletPosition(db, counter, key, -rows, types.codes());
        for (const OutletCounter &counter : arriving)
            adjustOutletPosition(db, counter, key, rows, types.codes());
    }
}

} // namespace

void followSubRouteChain(engine::Database &db, const QString &subRoute, const QString &previousChain)
{
    cc::engine::JoinedStep step(QStringLiteral("followSubRouteChain"));
    moveRowCounts(db, RowColumn::SubRoute, subRoute, geographyCountersOf(subRoute, previousChain),
                  geographyCountersOf(subRoute, subRouteChainOf(db, subRoute)));
    step.done();
}

void followSalesmanPlace(engine::Database &db, const QString &salesman, const QString &previousStamp)
{
    cc::engine::JoinedStep step(QStringLiteral("followSalesmanPlace"));
    // The salesman's own counter is left out because his code stays the same. The executive
    // counter changes only when the Stamp goes from blank to filled or back.
    moveRowCounts(db, RowColumn::Salesman, salesman, hierarchyCountersOf(previousStamp),
                  hierarchyCountersOf(salesmanStampOf(db, salesman)));
    step.done();
}

bool isRegisteredOutletType(engine::Database &db, const QString &code)
{
    return outletTypeDescription(db, code).has_value();
}

// Takes nothing off, so a second call for the same code would count its rows twice.
void countRowsOfNewOutletType(engine::Database &db, const QString &code)
{
    cc::engine::JoinedStep step(QStringLiteral("countRowsOfNewOutletType"));
    const RegisteredOutletTypes types = RegisteredOutletTypes::load(db);
    if (const std::optional<QString> key = types.keyOf(code)) {
        // Each place is looked up once, with the rows that stand there, its
        // codes read as every move reads them: trimmed of blanks.
        std::map<std::pair<QString, QString>, int> rowsAtPlace; // (sub-route, salesman) trimmed -> rows
        for (const CountedRow &row : countedRowsNaming(db, RowColumn::OutletType, *key))
            ++rowsAtPlace[{countedCode(row.subRoute), countedCode(row.salesman)}];
        // A sub-route that is not found adds no geography counters, but the salesman's counter
        // still gets the rows.
        for (const auto &[place, rows] : rowsAtPlace)
            for (const OutletCounter &counter : countersOfPlace(db, place.first, place.second))
                adjustOutletPosition(db, counter, *key, rows, types.codes());
    }
    step.done();
}

} // namespace cc::master::outlets
