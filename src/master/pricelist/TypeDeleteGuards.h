// The checks before a price type or an outlet type is deleted. Only a missing
// table counts as "not in use"; any other read failure raises engine::DbError,
// and the caller refuses the delete.
#pragma once

#include "schema/Layouts.h"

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

// The same rule for any price-type table and the table of its holders, whose
// `column` (a name of this program, never outside input) holds the position.
int positionInUse(engine::Database &db, schema::CodeTable types, const schema::TableLayout &holders,
                  const QString &column, const QString &code);

// `CheckOutletTypeOpenOutlets`: TotalOpenOutlets of the type's row of the
// company-wide OutletPositionLevelExecutive (of its rows, where another
// program wrote one with a blank in front of the key too); 0 when there is no
// row or table.
double outletTypeOpenOutlets(engine::Database &db, const QString &code);

// The customers and division rows of the outlet type (letter case aside).
int outletTypeRows(engine::Database &db, const QString &code);

// What keeps an outlet type: the larger of its company-wide counter and its
// rows. The counter holds only the customers of salesmen placed in the
// hierarchy, and may have drifted; a row of the type keeps it all the same.
double outletTypeHolders(engine::Database &db, const QString &code);

// A count that rounds (halves to even) to something other than 0 keeps the
// outlet type.
bool keepsOutletType(double openOutlets);

} // namespace cc::master::pricelist
