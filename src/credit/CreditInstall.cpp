/*
 * Binds the credit handlers to their commands in the two dispatches and registers the recount of
 * remaining credit as a calendar arrival step. Handlers take three arguments while the dispatches
 * pass two, so withServices supplies the third.
 */
#include "credit/CreditInstall.h"

#include "calendar/link/CalendarArrivalHooks.h"
#include "credit/ApprovalCommands.h"
#include "credit/CustomerCreditCommands.h"
#include "credit/RemainingCreditCheck.h"

namespace cc::credit {

namespace {

net::CommandHandler withServices(QCoro::Task<> (*handler)(net::ConnectionPtr, QString, CreditServices),
                                 const CreditServices &services)
{
    // Captured by value, because the installed function outlives installCredit's arguments. The
    // handler takes its services by value too, so a suspended command does not refer back to this
    // closure.
    return [handler, services](net::ConnectionPtr connection, QString text) {
        return handler(std::move(connection), std::move(text), services);
    };
}

} // namespace

void installCredit(clientsvc::ClientModuleDispatch &clientModule, trnsvc::TransactionDispatch &transaction,
                   CreditServices services)
{
    net::install(clientModule, clientsvc::kHoldCustomer, withServices(HoldCustomer, services));
    net::install(clientModule, clientsvc::kReleaseCustomer, withServices(ReleaseCustomer, services));
    net::install(clientModule, clientsvc::kUpdateAllCreditLimitForNewCustomer,
                 withServices(UpdateAllCreditLimitForNewCustomer, services));
    net::install(clientModule, clientsvc::kSaveApprovalCreditLimit,
                 withServices(SaveApprovalCreditLimit, services));
    net::install(transaction, trnsvc::kGetApprovalCreditLimit, withServices(SendApprovalCreditLimit, services));
    // Run by the calendar's arrival, not by a client command, with its own copy of the services.
    calendar::setCalendarArrivalStep(QLatin1String(calendar::arrival_step::kRecountRemainingCredit),
                                     [services] { return RecountRemainingCredit(services); });
}

} // namespace cc::credit
