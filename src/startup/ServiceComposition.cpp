/*
 * Fills the dispatches of four services with the handlers of the program's folders and hands back
 * their finished tables. composeServices makes the dispatches, passes them through one install
 * after another, lets an optional callback add more, and only then takes the tables. The helpers
 * before it are functions by which one folder reaches another, such as the calls folder taking a
 * lock of the master data. The working date and the link password come from the calendar state
 * each time such a function is called, not once at composition.
 */
#include "startup/ServiceComposition.h"

#include "calendar/CalendarInstall.h"
#include "calendar/year/CalendarState.h"
#include "calls/CallsInstall.h"
#include "calls/RecordCardInstall.h"
#include "credit/CreditInstall.h"
#include "credit/CreditPostingInstall.h"
#include "credit/CreditRemainsTable.h"
#include "db/DatabaseFiles.h"
#include "master/InUseLocks.h"
#include "master/MasterInstall.h"
#include "master/customerextras/CustomerExtrasInstall.h"
#include "master/customers/CustomerOutletCounters.h"
#include "master/customers/CustomerTable.h"
#include "master/customers/CustomersInstall.h"
#include "master/geography/GeographyFind.h"
#include "master/geography/GeographyInstall.h"
#include "master/internal/InternalInstall.h"
#include "master/pricelist/PriceListInstall.h"
#include "master/reference/PricedStockTable.h"
#include "orders/OrdersInstall.h"
#include "reports/history/HistoryInstall.h"
#include "reports/performance/PerformanceInstall.h"
#include "startup/PendingOrderWiring.h"
#include "startup/StartValues.h"
#include "startup/StartupInstall.h"
#include "tax/TaxInstall.h"
#include "tax/TaxInvoiceParameterTable.h"
#include "trnsvc/InstallationServices.h"
#include "trnsvc/TrnsvcInstall.h"
#include "useridsvc/UseridsvcInstall.h"

namespace cc::startup {

namespace {

constexpr int kUserIdModule = 4; // the calls-cycle module: its link password opens the user-ID service

// The services' date: the calendar's working date as it stands, also when the
// calendar block carried none (each service then does what it does without a
// date); never the machine's date.
QDate calendarWorkingDate()
{
    return calendar::calendarState().workingDate;
}

QString ownLinkPassword()
{
    // The entry can be null when the module map has none for this module; the answer is then an
    // empty password.
    const calendar::ModuleLink *link = calendar::calendarState().links.entry(kUserIdModule);
    return link ? link->password : QString();
}

// The geography chain of a call's sub-route, for its sales trend.
QCoro::Task<QString> subRouteChain(net::ConnectionPtr connection, QString subRoute)
{
    // The connection is moved because it is not needed afterwards, but subRoute is passed as it
    // stands since the next line reads it again. Both are taken by value, so they live in the
    // coroutine's frame across the wait.
    const master::geography::GeographyLookUp found =
        co_await master::geography::FindGeographyRecordOnTransactionSocket(std::move(connection), subRoute);
    co_return master::geography::subRouteChain(subRoute, found);
}

// Call-result recording takes the sub-route lock and the geography of the master data.
calls::CallsServices callsServices()
{
    calls::CallsServices services;
    // The function is handed over, not its result, so a working date that changes after the tables
    // are composed is still seen by the handlers.
    services.workingDate = calendarWorkingDate;
    services.lockSubRoute = [](engine::Database &db, const QString &workStation, const QString &subRoute,
                               const QString &salesman, const QString &module) {
        // The lock is built by position: work station, sub-route, salesman, module. All four are
        // strings, so two of them swapped would still compile and would lock under the wrong key.
        master::LockSubRouteInUse(db, master::InUseLock{workStation, subRoute, salesman, module});
    };
    services.subRouteChain = subRouteChain;
    services.pendingOrders = pendingOrderStep(calendarWorkingDate);
    return services;
}

// The extra discount frees the salesman's sub-route lock through the man-power folder.
void releaseSubRoute(engine::Database &db, const credit::SubRouteRelease &lock)
{
    // The same order of fields as in the lock taken by callsServices, so that the release names
    // the same lock.
    master::ReleaseSubRouteInUse(db, {lock.workStation, lock.subRoute, lock.salesman, lock.module});
}

// The payments and giro clearings add to the customer's credit through the credit folder.
void addCustomerCredit(engine::Database &current, const QString &customer, double amount, const QString &group)
{
    // The data suffix is asked for at each call, not kept from the time of composition.
    credit::UpdateCustomerCreditRemains(current, db::dataSuffix(), customer, credit::CreditMode::AddNet, amount, group);
}

} // namespace

// Credit control reads the general row through the customer table and keeps the
// minimum credit in the priced-stock settings.
credit::CreditServices creditServices()
{
    credit::CreditServices services;
    services.workingDate = calendarWorkingDate;
    // The return type is spelled out because the two returns below have different types, nullopt
    // and GeneralRowCredit, from which the lambda could not deduce one.
    services.generalRow = [](engine::Database &current,
                             const QString &code) -> std::optional<credit::GeneralRowCredit> {
        const std::optional<master::customers::Customer> customer = master::customers::findCustomer(current, code);
        if (!customer)
            return std::nullopt;
        // Only the name, the limit and the remains cross over, so the credit folder does not
        // depend on the customer table's own type. An unknown code has already left above with
        // nothing.
        return credit::GeneralRowCredit{customer->name, customer->creditLimit, customer->creditRemains};
    };
    services.storeMinCredit = master::reference::saveMinCredit;
    return services;
}

tax::TaxServices taxServices()
{
    // The company name is wrapped in a lambda so that it is read from the start values when it is
    // wanted; passing the string itself would fix it at the moment of composition.
    return {calendarWorkingDate, [] { return startValues().InstallationCompanyName; }};
}

net::DispatchTablePtr ServiceTables::of(net::Family family) const
{
    // There is no default label, which lets a compiler warn when a family is added without a
    // table. Link has none here and leaves the switch for the empty pointer below.
    switch (family) {
    case net::Family::UserId: return userId;
    case net::Family::Transaction: return transaction;
    case net::Family::ClientModule: return clientModule;
    case net::Family::MasterCalendar: return masterCalendar;
    case net::Family::Link: break;
    }
    return {};
}

// Only the transaction dispatch is built from services of its own; the other three are made by
// default.
ServiceDispatches::ServiceDispatches(trnsvc::TransactionServicesPtr transactionServices)
    : transaction(std::move(transactionServices))
{
}

ServiceTables composeServices(const ServiceInputs &inputs, const std::function<void(ServiceDispatches &)> &more)
{
    // All four dispatches have to exist before the first install, because several folders install
    // into two of them, as the price lists do into the client-module and the transaction dispatch.
    ServiceDispatches dispatches(trnsvc::installationTransactionServices(calendarWorkingDate));

    useridsvc::installUseridsvc(dispatches.userId, {ownLinkPassword, calendarWorkingDate});
    trnsvc::installTrnsvc(dispatches.transaction, trnsvc::installationTestServices());
    tax::installTax(dispatches.transaction, taxServices());
    calls::installCalls(dispatches.transaction, callsServices());
    calendar::installCalendar(dispatches.masterCalendar);
    master::pricelist::installPriceLists(dispatches.clientModule, dispatches.transaction,
                                         {calendarWorkingDate, {}, {}});
    // The internal customers' find takes its tax-invoice number block from the
    // tax-invoice parameters, as the customers' find does.
    master::internal::installInternalMasterData(dispatches.clientModule, {calendarWorkingDate, {}, {}},
                                                tax::ReadTaxInvoiceParameter);
    installStartup(dispatches.clientModule, inputs.closeAndRefresh);
    master::geography::installGeography(dispatches.clientModule, {calendarWorkingDate});
    reports::performance::installPerformance(dispatches.clientModule, dispatches.userId, calendarWorkingDate);
    master::installMaster(dispatches.clientModule);
    master::customers::installCustomers(dispatches.clientModule,
                                        {calendarWorkingDate, tax::ReadTaxInvoiceParameter,
                                         master::customers::moveCustomerOutletCounters});
    master::customerextras::installCustomerExtras(dispatches.clientModule, dispatches.userId,
                                                  {calendarWorkingDate, master::customers::moveCustomerOutletCounters});
    reports::history::installHistory(dispatches.transaction, calendarWorkingDate);
    calls::installRecordCards(dispatches.transaction, {calendarWorkingDate}, {calendarWorkingDate, addCustomerCredit});
    credit::installCreditPostings(dispatches.transaction, releaseSubRoute);
    credit::installCredit(dispatches.clientModule, dispatches.transaction, creditServices());
    orders::installOrders(dispatches.transaction, dispatches.clientModule, ordersServices(calendarWorkingDate));
    // An empty std::function throws when called, hence the test. The call stands after the
    // folders' installs and before the tables are taken, so what it adds is served too.
    if (more)
        more(dispatches);

    // The order must follow the members of ServiceTables: user ID, transaction, client module,
    // master calendar. The four share one pointer type, so a swap would compile and give a service
    // another's commands.
    return {dispatches.userId.table(), dispatches.transaction.table(), dispatches.clientModule.table(),
            dispatches.masterCalendar.table()};
}

net::DispatchTablePtr composeMasterCalendar()
{
    // A dispatch of its own, filled by the same install as in composeServices, so the calendar's
    // commands are the same in both without the other services being composed.
    calendar::MasterCalendarDispatch masterCalendar;
    calendar::installCalendar(masterCalendar);
    return masterCalendar.table();
}

} // namespace cc::startup
