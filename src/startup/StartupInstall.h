// The start-up's own handler: the main window's answer to the client command
// "@@CloseAndRefreshAllDatabasesNow@@", installed into the client-module
// service's dispatch by the composition root.
#pragma once

#include "clientsvc/ClientModuleDispatch.h"

namespace cc::startup {

void installStartup(clientsvc::ClientModuleDispatch &clientModule, net::CommandHandler closeAndRefresh);

} // namespace cc::startup
