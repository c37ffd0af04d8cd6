// The two call counters of a year's history database: `CustomersLoyalty` + suffix
// (one row per outlet, salesman and period, added once) and `TotalCalls` + suffix
// (per salesman, product and period: the calls, and of them the unsuccessful and
// the timed-out ones). Both run inside the caller's write step; a missing table
// is made once. Values are bound parameters; an empty code is stored as one blank.
#pragma once

#include <QString>

namespace cc::engine {
class Database;
}

namespace cc::calls {

// Adds the loyalty row unless it is there.
void addCustomerLoyalty(engine::Database &db, int period, const QString &outlet, const QString &salesman);

// Counts one call: `result` 0 (not successful) and 2 (time-out) count in their own
// column too; any other result only in TotalCalls.
void countCall(engine::Database &db, int period, const QString &salesman, const QString &product, int result);

} // namespace cc::calls
