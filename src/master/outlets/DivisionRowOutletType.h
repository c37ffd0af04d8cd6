// The one write the outlet counters make on the customers' division rows
// (ServerMasterCustomerMultiCreditLimitETC with the data suffix): a customer's
// changed outlet type carried over to its division rows of the old type.
#pragma once

#include <QString>

namespace cc::engine {
class Database;
}

namespace cc::master::outlets {

// Sets OutletType to `newType` on every division row of the customer whose
// OutletType is `oldType` (rows of other types keep theirs); a blank `newType`
// leaves them without a type (no value). A missing table
// rewrites nothing. Returns the rows rewritten; other failures raise DbError.
int carryOutletTypeToDivisionRows(engine::Database &db, const QString &customerCode, const QString &oldType,
                                  const QString &newType);

} // namespace cc::master::outlets
