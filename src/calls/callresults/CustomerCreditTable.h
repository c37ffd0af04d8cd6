// The customer's remaining credit in the current database, changed by a call
// that is paid on credit: the general account in `ServerMasterCustomer` + suffix
// (a division naming "general" in any letter case, anywhere in it), else the
// division's row in `ServerMasterCustomerMultiCreditLimitETC` + suffix. Runs
// inside the caller's write step; values are bound parameters, so a code with
// quotes changes its own row and no other.
#pragma once

#include <QString>

namespace cc::engine {
class Database;
}

namespace cc::calls {

// True when the division names the customer's general account.
bool isGeneralAccount(const QString &division);

// Adds `change` to CreditRemains of the first matching row; none changes
// nothing, and so does a blank division (no account is named). A missing
// table refuses the call (CallRecordRefused): the record cannot be stored
// without its credit change.
void adjustCreditRemains(engine::Database &db, const QString &outlet, const QString &division, double change);

} // namespace cc::calls
