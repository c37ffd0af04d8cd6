// Installs the handlers of the reference tables (documents, competitor
// products) and of the priced-stock check settings into the client-module
// service.
#pragma once

#include "clientsvc/ClientModuleDispatch.h"

namespace cc::master::reference {

void installReference(clientsvc::ClientModuleDispatch &clientModule);

} // namespace cc::master::reference
