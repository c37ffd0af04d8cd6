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
    move.divisionRow = change.divisionRow;
    // A failed move throws: the caller's whole write step (the customer's own
    // rows included) is undone and the request refused.
    outlets::MoveCustomerOutletPositions(db, move);
}

} // namespace cc::master::customers
