#pragma once

#include "master/customers/CustomerSave.h"

namespace cc::master::customers {

// Moves a saved or deleted customer between the open-outlet counters, inside
// the caller's write step: the customer save's `OutletCounters` in service. A
// failure is thrown, so that the caller's step fails as a whole.
void moveCustomerOutletCounters(cc::engine::Database &db, const OutletChange &change);

} // namespace cc::master::customers
