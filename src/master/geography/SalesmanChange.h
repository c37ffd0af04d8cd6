// `ReassignSubRouteCustomers`: when a save gives a sub-route another salesman,
// the sub-route's customers of the previous salesman are handed to the new one,
// and for each customer the counter of its outlet type goes one down in the
// previous salesman's outlet-position tables and one up in the new salesman's:
// his own table and those his man-power's hierarchy stamp names, by the one
// rule every counter follows (master/outlets/OutletCountingRule.h). The new
// salesman's missing tables and rows are made, so that each customer is
// counted under him as a save of it would count it: a customer whose type is
// no outlet type is counted nowhere, and a blank new salesman counts it in the
// salesmen's table without a code. Customers of other salesmen and the
// geography's own counters are not touched.
#pragma once

#include <QString>

namespace cc::engine {
class Database;
}

namespace cc::master::geography {

struct SalesmanChange {
    QString subRoute;          // the saved sub-route's code, trimmed
    QString previousSalesman;  // trimmed; empty for a new sub-route
    QString newSalesman;       // trimmed
};

// Nothing to do for a new sub-route, one without salesman before, or the same
// salesman (exact comparison).
bool changesSalesman(const SalesmanChange &change);

// The hand-over, inside the caller's write step: any failure undoes all of it
// and reaches the caller as engine::DbError. Returns the customers handed over.
int ReassignSubRouteCustomers(engine::Database &db, const SalesmanChange &change);

} // namespace cc::master::geography
