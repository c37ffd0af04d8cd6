// The expiry of the pending orders, run at every calendar arrival: with LongMoving
// of moving-control code "01" above 0, every line dated before the working date
// minus that many days is cancelled with its record-card trace, all in one write
// step. It works on database handles of its own, never on a connection's.
#pragma once

#include "orders/OrdersServices.h"

#include <QCoro/QCoroTask>

namespace cc::orders {

QCoro::Task<> PurgeLongMovingPendingOrders(OrdersServices services);

} // namespace cc::orders
