// The pending orders' ties to call-result recording and to the record card, which
// live in folders beside theirs: the call's pending-order step and the posting of a
// cancelled line's trace.
#pragma once

#include "calls/callresults/CallResultCommands.h"
#include "orders/OrdersServices.h"

#include <QDate>

#include <functional>

namespace cc::startup {

orders::OrdersServices ordersServices(std::function<QDate()> workingDate);

// The pending-order part of a sales call, for calls::CallsServices::pendingOrders.
std::function<calls::PendingOrderPart(const QString &, const calls::CallRow &, bool)>
pendingOrderStep(std::function<QDate()> workingDate);

} // namespace cc::startup
