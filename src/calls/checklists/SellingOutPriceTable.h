// The selling-out prices of the year's history database,
// "ProductSellingOutPrice" + suffix: one row per `Period`, `OutletCode`,
// `SalesmanCode` and `ProductCode`.
#pragma once

#include "calls/CallRow.h"

namespace cc::engine {
class Database;
}

namespace cc::calls::checklists {

// Stores the row's prices (inside the caller's write step): the first row of its
// key takes `SellingOut` and `SellingIn`; without one the row is added. A
// missing table is made once.
void saveSellingOutPrice(engine::Database &history, const CallRow &row);

} // namespace cc::calls::checklists
