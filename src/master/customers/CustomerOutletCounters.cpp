#include "master/customers/CustomerOutletCounters.h"

#include "master/outlets/CustomerOutletMove.h"

namespace cc::master::customers {

void moveCustomerOutletCounters(cc::engine::Database &db, const OutletChange &change)
{
    outlets::OutletMove move;
    move.save = !change.removeOnly;
    move.customerCode = change.customerCode;
    move.previous = {change.previousSubRoute, change.previousSalesman, change.previousOutletType};
    move.next = {change.subRoute, change.salesman, change.outletType};
    // A failed move undoes only its own writes and logs why; the customer's
    // own save stands, as the counters can be rebuilt from the customers.
    outlets::MoveCustomerOutletPositions(db, move);
}

} // namespace cc::master::customers
