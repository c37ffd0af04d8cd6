/*
 * Registers the customer commands with the client dispatch, binding the shared services to the
 * handlers that need them.
 */
#include "master/customers/CustomersInstall.h"

#include "clientsvc/ClientModuleDispatch.h"

namespace cc::master::customers {

using namespace cc::net;
using namespace cc::clientsvc;

namespace {

using Handler = QCoro::Task<> (*)(ConnectionPtr, QString, CustomerServices);

// Fits a three-argument handler to the two arguments the dispatch supplies. The lambda keeps its
// own copy of the services, because the parameter of `installCustomers` is gone by the time a
// command arrives.
CommandHandler withServices(Handler handler, const CustomerServices &services)
{
    return [handler, services](ConnectionPtr connection, QString text) {
        return handler(std::move(connection), std::move(text), services);
    };
}

} // namespace

void installCustomers(ClientModuleDispatch &clientModule, CustomerServices services)
{
    install(clientModule, kADDCUSTOMERS, withServices(ADDCUSTOMERS, services));
    install(clientModule, kDELETERECORD, withServices(DELETERECORD, services));
    install(clientModule, kFINDCustomer, withServices(FINDCustomer, services));
    install(clientModule, kFINDCustomerOnly, withServices(FINDCustomerOnly, services));
    // Takes no services, so it is registered without the wrapper.
    install(clientModule, kGetCustomerTaxProperties, GetCustomerTaxProperties);
}

} // namespace cc::master::customers
