// The checks before a price type or an outlet type is deleted. Only a missing
// table counts as "not in use"; any other read failure raises engine::DbError,
// and the caller refuses the delete.
#pragma once

#include <QString>

namespace cc::engine {
class Database;
}

namespace cc::master::pricelist {

// `CheckPriceTypeInUse`. Customers hold a price type by its 0-based position in
// the stored order of the price types (MonthlyIntervalCollectCycle), so removing
// a type shifts every later one: from the last position down to the type's own
// (0 for a code that is not there), the number of customers at the first
// position held; -1 when none is held (the type may be deleted), also when the
// price-type or customer table is missing.
int priceTypeInUse(engine::Database &db, const QString &code);

// `CheckOutletTypeOpenOutlets`: TotalOpenOutlets of the type's row of the
// company-wide OutletPositionLevelExecutive; 0 when there is no row or table.
double outletTypeOpenOutlets(engine::Database &db, const QString &code);

// A count that rounds (halves to even) to something other than 0 keeps the
// outlet type.
bool keepsOutletType(double openOutlets);

} // namespace cc::master::pricelist
