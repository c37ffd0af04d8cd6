// Installs the pending orders' handlers into the transaction and client-module
// services, and their expiry as a step of the calendar arrival.
#pragma once

#include "clientsvc/ClientModuleDispatch.h"
#include "orders/OrdersServices.h"
#include "trnsvc/TransactionDispatch.h"

namespace cc::orders {

void installOrders(trnsvc::TransactionDispatch &transaction, clientsvc::ClientModuleDispatch &clientModule,
                   const OrdersServices &services);

} // namespace cc::orders
