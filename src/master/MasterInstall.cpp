#include "master/MasterInstall.h"

#include "master/ManPowerCommands.h"

namespace cc::master {

using namespace cc::clientsvc;

void installMaster(ClientModuleDispatch &clientModule)
{
    install(clientModule, kADDMANPOWER, ADDMANPOWER);
    install(clientModule, kDELETERECORDMANPOWER, DELETERECORDMANPOWER);
    install(clientModule, kFIND_MANPOWER, FIND_MANPOWER);
    install(clientModule, kGetManPowerWareHouseFromCC, SendAssignedWareHouses);
}

} // namespace cc::master
