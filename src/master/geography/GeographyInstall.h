// Puts the geography handlers into the client-module service's table.
#pragma once

#include "master/geography/GeographyCommands.h"

namespace cc::clientsvc {
class ClientModuleDispatch;
}

namespace cc::master::geography {

void installGeography(clientsvc::ClientModuleDispatch &clientModule, GeographyServices services);

} // namespace cc::master::geography
