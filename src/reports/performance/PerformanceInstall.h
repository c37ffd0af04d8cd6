// Installs the performance figures and the monitors: the nine summary-figure
// requests of the client-module service and the two monitors of the user-ID
// service.
#pragma once

#include "clientsvc/ClientModuleDispatch.h"
#include "useridsvc/UserIdDispatch.h"

#include <QDate>

#include <functional>

namespace cc::reports::performance {

void installPerformance(clientsvc::ClientModuleDispatch &clientModule, useridsvc::UserIdDispatch &userId,
                        std::function<QDate()> workingDate);

} // namespace cc::reports::performance
