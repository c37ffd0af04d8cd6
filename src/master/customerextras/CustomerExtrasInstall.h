// Installs the customer extras: groups and divisions, bank guarantees, division
// rows, a group's customers, secondary sub-routes, assigned items (also on the
// user-ID port), signatures and delivery addresses; and registers the division
// rows' migration at the calendar's arrival. The start-up runs the clean-up
// RemoveGeneralRowsFromMultiCredit among the steps of the main window's load.
#pragma once

#include "master/customerextras/ExtrasRequests.h"

namespace cc::clientsvc {
class ClientModuleDispatch;
}
namespace cc::useridsvc {
class UserIdDispatch;
}

namespace cc::master::customerextras {

void installCustomerExtras(clientsvc::ClientModuleDispatch &clientModule, useridsvc::UserIdDispatch &userId,
                           ExtrasServices services);

} // namespace cc::master::customerextras
