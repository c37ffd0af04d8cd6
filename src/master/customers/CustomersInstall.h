// Puts the customer handlers into the client-module service's table.
#pragma once

#include "master/customers/CustomerCommands.h"

namespace cc::clientsvc {
class ClientModuleDispatch;
}

namespace cc::master::customers {

void installCustomers(clientsvc::ClientModuleDispatch &clientModule, CustomerServices services);

} // namespace cc::master::customers
