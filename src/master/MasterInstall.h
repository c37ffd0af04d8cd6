// Installs the man-power and in-use lock handlers of the master data, and those
// of its reference tables and priced-stock settings, into the client-module
// service's dispatch.
#pragma once

#include "clientsvc/ClientModuleDispatch.h"

namespace cc::master {

void installMaster(clientsvc::ClientModuleDispatch &clientModule);

} // namespace cc::master
