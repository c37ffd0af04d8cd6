/*
 * Connects each command text of the customer extras with the coroutine that answers it. Handlers
 * that take only a connection and a text are installed directly, and those that also take the
 * services are first wrapped by withServices so that both kinds fit the same dispatcher. One
 * command goes to the user-ID dispatcher, the others to the client module's. Nothing is executed
 * here except the registrations, the last of which hands a migration function to the calendar.
 */
#include "master/customerextras/CustomerExtrasInstall.h"

#include "calendar/link/CalendarArrivalHooks.h"
#include "clientsvc/ClientModuleDispatch.h"
#include "master/customerextras/AssignedItemCommands.h"
#include "master/customerextras/CodeGroupCommands.h"
#include "master/customerextras/DeliveryAddressCommands.h"
#include "master/customerextras/DivisionRowCommands.h"
#include "master/customerextras/DivisionRowMaintenance.h"
#include "master/customerextras/GroupCustomersCommands.h"
#include "master/customerextras/GuaranteeCommands.h"
#include "master/customerextras/SecondarySubRouteCommands.h"
#include "master/customerextras/SignatureCommands.h"
#include "useridsvc/UserIdDispatch.h"

namespace cc::master::customerextras {

using namespace cc::net;
using namespace cc::clientsvc;

namespace {

using Handler = QCoro::Task<> (*)(ConnectionPtr, QString, ExtrasServices);

// Binds the services to a three-argument handler so that it looks like a two-argument one. The
// closure keeps its own copy, so the reference passed in need not outlive the installation. The
// handler takes the services by value too, so a suspended handler works on the copy in its own
// coroutine frame and not on the closure's.
CommandHandler withServices(Handler handler, const ExtrasServices &services)
{
    return [handler, services](ConnectionPtr connection, QString text) {
        return handler(std::move(connection), std::move(text), services);
    };
}

} // namespace

void installCustomerExtras(ClientModuleDispatch &clientModule, useridsvc::UserIdDispatch &userId,
                           ExtrasServices services)
{
    // Of the group and division commands only the two Add handlers take services. The Handler type
    // fixes the wrapped signature, so wrapping a two-argument handler, such as a find, does not
    // compile.
    install(clientModule, kGetAllGroupCustomers, GetAllGroupCustomers);
    install(clientModule, kFindGroupCustomer, FindGroupCustomer);
    install(clientModule, kAddGroupCustomer, withServices(AddGroupCustomer, services));
    install(clientModule, kDELETEGroupCustomer, DELETEGroupCustomer);
    install(clientModule, kGetAllDivisions, GetAllDivisions);
    install(clientModule, kFindDivision, FindDivision);
    install(clientModule, kAddDivision, withServices(AddDivision, services));
    install(clientModule, kDELETEDivision, DELETEDivision);

    install(clientModule, kGetBankGuaranteeCustomer, GetBankGuaranteeCustomer);
    install(clientModule, kAddBankGuarantee, withServices(AddBankGuarantee, services));
    install(clientModule, kDELETEBankGuarantee, DELETEBankGuarantee);

    // The division row handlers take the working date from the services, and those that write also
    // take the customer counters from them. GetAllCustomersByGroup takes no services and is
    // installed unwrapped.
    install(clientModule, kGetCustomerMultiDivision, withServices(GetCustomerMultiDivision, services));
    install(clientModule, kRemoveMultiDivision, withServices(RemoveMultiDivision, services));
    install(clientModule, kAddMultiCycle, withServices(AddMultiCycle, services));
    install(clientModule, kUpdateMultiDivisionCycle, withServices(UpdateMultiDivisionCycle, services));
    install(clientModule, kGetAllCustomersByGroup, GetAllCustomersByGroup);

    install(clientModule, kSaveOutletSequenceInSecondarySubRoute,
            withServices(SaveOutletSequenceInSecondarySubRoute, services));
    install(clientModule, kSaveMultiDivisionOutletSequenceInSecondarySubRoute,
            withServices(SaveMultiDivisionOutletSequenceInSecondarySubRoute, services));

    install(clientModule, kAssignedItemIs, withServices(AssignedItemIs, services));
    install(clientModule, kFINDAssignedItem, FINDAssignedItem);
    install(clientModule, kGetAllAssignedItem, GetAllAssignedItem);
    // This command is registered on the other dispatcher, so its text constant comes from
    // useridsvc and must be qualified, unlike those that the using directive brings in from
    // clientsvc.
    install(userId, useridsvc::kGetSelectedItem, GetSelectedItem);

    install(clientModule, kSaveCustomerSignature, SaveCustomerSignature);
    install(clientModule, kGetCustomerSignatureFile, GetCustomerSignatureFile);
    install(clientModule, kSaveDeliveryAddress, SaveDeliveryAddress);
    install(clientModule, kFINDCustomerDeliveryAddress, FINDCustomerDeliveryAddress);

    // Only the function is handed over, under the step name the calendar uses; the migration does
    // not run during installation.
    calendar::setCalendarArrivalStep(QLatin1String(calendar::arrival_step::kMigrateMultiCredit),
                                     MigrateDivisionCustomersToMultiCredit);
}

} // namespace cc::master::customerextras
