/*
 * Registers the caller's close-and-refresh handler under its command, moving it into the dispatch.
 */
#include "startup/StartupInstall.h"

namespace cc::startup {

void installStartup(clientsvc::ClientModuleDispatch &clientModule, net::CommandHandler closeAndRefresh)
{
    install(clientModule, clientsvc::kCloseAndRefreshAllDatabasesNow, std::move(closeAndRefresh));
}

} // namespace cc::startup
