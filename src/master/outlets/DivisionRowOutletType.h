// The one write the outlet counters make on the customers' division rows
// (ServerMasterCustomerMultiCreditLimitETC with the data suffix): a customer's
// changed outlet type carried over to its division rows of the old type.
#pragma once

#include <QString>

#include <vector>

namespace cc::engine {
class Database;
}

namespace cc::master::outlets {

// Where a rewritten division row stands for the counters (values as stored).
struct DivisionRowPlace {
    QString subRoute;
    QString salesman;
};

// Sets OutletType to `newType` on every division row of the customer whose
// OutletType is `oldType` as the counters read it, a blank in front aside
// (rows of other types keep theirs); a blank `oldType`
// names the rows without a type (no value, or blanks), a blank `newType`
// leaves them without one (no value). A missing table rewrites nothing.
// Returns the place of every row rewritten, so that its counters can follow
// it; other failures raise DbError.
std::vector<DivisionRowPlace> carryOutletTypeToDivisionRows(engine::Database &db, const QString &customerCode,
                                                            const QString &oldType, const QString &newType);

} // namespace cc::master::outlets
