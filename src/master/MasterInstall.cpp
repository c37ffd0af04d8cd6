/*
 * Binds each client-module command for man-power, its hierarchy, the in-use locks and the customer
 * lists to its handler, then passes the same dispatch on to the installer of the reference tables.
 */
#include "master/MasterInstall.h"

#include "clientsvc/ClientModuleBlocks.h"
#include "master/InUseLockCommands.h"
#include "master/ManPowerCommands.h"
#include "master/ManPowerHierarchyCommands.h"
#include "master/customerlists/CustomerListCommands.h"
#include "master/customerlists/FullCustomerCommands.h"
#include "master/customerlists/PotentialCustomerCommands.h"
#include "master/reference/ReferenceInstall.h"

namespace cc::master {

using namespace cc::clientsvc;

// Holds nothing of its own: the pairs live in the dispatch passed in, and a command without a line
// here or in installReference gets no handler from this call.
void installMaster(ClientModuleDispatch &clientModule)
{
    install(clientModule, kADDMANPOWER, ADDMANPOWER);
    install(clientModule, kDELETERECORDMANPOWER, DELETERECORDMANPOWER);
    install(clientModule, kFIND_MANPOWER, FIND_MANPOWER);
    install(clientModule, kGetManPowerWareHouseFromCC, SendAssignedWareHouses);

    // Two commands lead to one handler, here and in the SendAllManPower pair below, so a change to
    // either handler reaches the clients of both its commands.
    install(clientModule, kGetAllManPowerHierarchyTurbo, SendAllManPowerTurbo);
    install(clientModule, kGetMasterAllManPowerTurbo, SendAllManPowerTurbo);
    install(clientModule, kGetAllManPowerHierarchy, SendAllManPower);
    install(clientModule, kGetMasterAllManPower, SendAllManPower);
    install(clientModule, kServerMasterManPowerLevel, SaveManPowerLevelRecord);
    install(clientModule, kSendingHierarchy, SendingHierarchy);
    install(clientModule, kDeleteLevel1Executive, DeleteLevel1Executive);
    // Unlike its neighbours, this line calls SaveManPowerHierarchy and installs what it returns:
    // the organizing function is handed in here, so another one can be put in its place without
    // touching the handler.
    install(clientModule, kSaveManPowerHierarchy, SaveManPowerHierarchy(OrganizeManPowerHierarchy));

    install(clientModule, kGetAllMasterInUsed, GetAllMasterInUsed);
    install(clientModule, kTestChangingSubrouteSalesmanForGeoHierarchy, TestChangingSubrouteSalesmanForGeoHierarchy);
    install(clientModule, kTestChangingSubrouteSalesman, TestChangingSubrouteSalesman);

    install(clientModule, kGetPotentialCustomers, customerlists::GetPotentialCustomers);
    install(clientModule, kGetCustomerListByHierarchy, customerlists::GetCustomerListByHierarchy);
    install(clientModule, kGetAllCustomers, customerlists::GetAllCustomers);
    install(clientModule, kGetAllCustomersOnlyByName, customerlists::GetAllCustomersOnlyByName);
    install(clientModule, kGetAllCustomersOnly, customerlists::GetAllCustomersOnly);
    reference::installReference(clientModule);
}

} // namespace cc::master
