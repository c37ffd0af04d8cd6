// The open-outlet counters of the rows above which a node moved: a sub-route
// saved under another chain takes its rows' counts from the route, stock
// point, depot and area of the old chain to those of the new one (a sub-route
// saved for the first time, after rows already named it, counts them under its
// chain for the first time); a salesman given another place in the hierarchy
// takes his rows' counts from the executive, level-1 and level-2 counters of
// his old Stamp to those of his new one. Every customer and division row that
// names the node moves, each under its type as registered (a row without a
// type, or of a type that is no outlet type, counts nowhere), by the rule of
// OutletCountingRule.h; counters that both places share do not change.
//
// An outlet type registered while rows already name it is the third such
// change: those rows start counting under it, at their places.
//
// All run inside the caller's write step, after it has stored the node, with
// the node's place before the save; failures raise the engine's DbError, so
// that the node is never stored in one place while its rows count in another.
#pragma once

#include <QString>

namespace cc::engine {
class Database;
}

namespace cc::master::outlets {

// `previousChain`: the sub-route's SubRouteChain before the save (one blank
// when it did not exist). The new chain is read as stored now.
void followSubRouteChain(engine::Database &db, const QString &subRoute, const QString &previousChain);

// `previousStamp`: the salesman's Stamp before the save (one blank when he had
// none or no man-power row). The new Stamp is read as stored now.
void followSalesmanPlace(engine::Database &db, const QString &salesman, const QString &previousStamp);

// True when `code` is an outlet type now (letter case aside).
bool isRegisteredOutletType(engine::Database &db, const QString &code);
// After `code` was stored as a new outlet type: its rows are counted.
void countRowsOfNewOutletType(engine::Database &db, const QString &code);

} // namespace cc::master::outlets
