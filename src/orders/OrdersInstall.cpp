/*
 * Binds each pending-order command to its handler and hooks the expiry into the calendar.
 * installOrders registers plain handlers as they are; those that need the working date or the
 * cancellation posting have a third parameter, which withServices supplies, so the dispatch tables
 * see one signature.
 */
#include "orders/OrdersInstall.h"

#include "calendar/link/CalendarArrivalHooks.h"
#include "orders/ClientOrderCommands.h"
#include "orders/PendingOrderCommands.h"
#include "orders/PendingOrderExpiry.h"
#include "orders/PendingOrderSenders.h"

namespace cc::orders {

using net::CommandHandler;
using net::ConnectionPtr;

namespace {

// The closure keeps its own copy of services, so the handler can be called long after the caller's
// object has gone. Each call passes the handler a further copy, which the coroutine owns across
// its suspensions.
CommandHandler withServices(QCoro::Task<> (*handler)(ConnectionPtr, QString, OrdersServices),
                            const OrdersServices &services)
{
    return [handler, services](ConnectionPtr connection, QString text) {
        return handler(std::move(connection), std::move(text), services);
    };
}

} // namespace

void installOrders(trnsvc::TransactionDispatch &transaction, clientsvc::ClientModuleDispatch &clientModule,
                   const OrdersServices &services)
{
    using namespace cc::trnsvc;
    install(transaction, kGetTotalPendingOrderPerCustomer, CommandHandler(SendTotalPendingValueForCustomer));
    install(transaction, kGetTotalQtyPendingOrderPerItem, CommandHandler(SendTotalPendingQtyForItem));
    install(transaction, kDeletePendingOrderByUser, withServices(DeletePendingOrderByUser, services));
    install(transaction, kGetAllPendingOrderListing, CommandHandler(SendPendingOrderListing));
    install(transaction, kDeletePendingOrder_Direct, withServices(DeletePendingOrderDirect, services));
    install(transaction, kFindinvoicereference, CommandHandler(FindInvoiceReference));
    install(transaction, kGetallreference, withServices(SendDualAgreeReferences, services));
    // Registered without services, unlike the two cancelling deletes above, because it posts no
    // trace on the record card.
    install(transaction, kDeletePendingOrder, CommandHandler(DeletePendingOrder));
    install(transaction, kCheckPendingOrder, CommandHandler(CheckPendingOrder));
    install(transaction, kFINDPendingOrder, CommandHandler(SendPendingOrderBySPNumber));
    install(transaction, kUpdateRekapServerLog, CommandHandler(UpdateRekapServerLog));

    install(clientModule, clientsvc::kAddMovingControl, CommandHandler(SaveMovingControl));
    install(clientModule, clientsvc::kFindMovingControl, CommandHandler(FindMovingControl));
    install(clientModule, clientsvc::kGetComplementOfThisReportFromCC, CommandHandler(SendPOOutstandingForItem));
    install(clientModule, clientsvc::kGetPendingOrder, CommandHandler(SendPendingOrderList));

    // The services are captured by copy here too, since the step runs after installOrders has
    // returned.
    calendar::setCalendarArrivalStep(QLatin1String(calendar::arrival_step::kPurgePendingOrders),
                                     [services]() { return PurgeLongMovingPendingOrders(services); });
}

} // namespace cc::orders
