/*
 * Connects the price-list commands to the two dispatchers at start-up. Dispatchers call a handler
 * with just a connection and the command text, so the factories here wrap handlers that need more
 * in lambdas carrying the services, reply texts or log kind. Handlers that already have the
 * two-argument form are installed directly. Client commands go to the client-module dispatch and
 * the two history requests to the transaction dispatch.
 */
#include "master/pricelist/PriceListInstall.h"

#include "calendar/link/CalendarArrivalHooks.h"
#include "master/pricelist/PriceHistoryCommands.h"
#include "master/pricelist/PriceListCommands.h"
#include "master/pricelist/PriceListSenders.h"
#include "master/pricelist/PriceListRecords.h"
#include "master/pricelist/PriceListTable.h"
#include "master/pricelist/TypeCommands.h"

namespace cc::master::pricelist {

using namespace cc::clientsvc;
using net::CommandHandler;
using net::ConnectionPtr;

namespace {

// One coroutine serves both histories; the captured log kind decides which table and message texts
// it uses.
CommandHandler history(PriceLog log, const PriceListServices &services)
{
    return [log, services](ConnectionPtr connection, QString request) {
        return SendPriceListHistory(std::move(connection), std::move(request), log, services);
    };
}

} // namespace

CommandHandler withServices(QCoro::Task<> (*handler)(ConnectionPtr, QString, PriceListServices),
                            const PriceListServices &services)
{
    // The services are captured by value because the handler runs long after installPriceLists has
    // returned. The lambda is not itself a coroutine: it passes copies on, so a suspended handler
    // does not depend on the lambda's captures.
    return [handler, services](ConnectionPtr connection, QString text) {
        return handler(std::move(connection), std::move(text), services);
    };
}

// The views are captured without their characters, so command and done must refer to text that
// outlives the handler, as the command constants do. The same holds for findType.
CommandHandler addType(QStringView command, QStringView done, const PriceListServices &services)
{
    return [command, done, services](ConnectionPtr connection, QString text) {
        return AddCodeType(std::move(connection), std::move(text), command, done, services);
    };
}

CommandHandler findType(QStringView command, QStringView found, QStringView notFound)
{
    return [command, found, notFound](ConnectionPtr connection, QString text) {
        return FindCodeType(std::move(connection), std::move(text), command, found, notFound);
    };
}

void installPriceLists(ClientModuleDispatch &clientModule, trnsvc::TransactionDispatch &transaction,
                       PriceListServices services)
{
    registerPriceListCreator();

    // Each command constant is both the key it is installed under and, for the add and find
    // factories, the text passed to the handler; the two must match, because the handler is told
    // by it which command it is answering.
    install(clientModule, kSavePriceList_Request, SavePriceListRequest);
    install(clientModule, kSendingPriceList, withServices(SendingPriceList, services));
    install(clientModule, kSendingPriceListOneByOne, withServices(SendingPriceListOneByOne, services));
    install(clientModule, kGetPriceListProduct, GetPriceListProduct);
    install(clientModule, kDeletePriceList, DeletePriceList);
    install(clientModule, kUpdateExtraEffortOnPrincipalCode, withServices(UpdateExtraEffortOnPrincipalCode, services));

    install(clientModule, kADDPriceType, addType(kADDPriceType, kADDPriceTypeDONE, services));
    install(clientModule, kADDOutletType, addType(kADDOutletType, kADDOutletTypeDONE, services));
    install(clientModule, kFINDPriceType, findType(kFINDPriceType, kFindPriceTypeReply, kNoFindPriceType));
    install(clientModule, kFINDOutletType, findType(kFINDOutletType, kFindOutletTypeReply, kNoFindPriceType));
    install(clientModule, kDELETERECORDPriceType, DELETERECORDPriceType);
    install(clientModule, kDELETERECORDOutletType, DELETERECORDOutletType);
    install(clientModule, kGetAllPriceType, GetAllPriceType);
    install(clientModule, kGetAllOutletType, GetAllOutletType);
    install(clientModule, kGetAllPriceList, GetAllPriceList);
    install(clientModule, kGetAllPriceListByPrincipal, GetAllPriceListByPrincipal);

    install(transaction, trnsvc::kGetPriceListHistory, history(PriceLog::Ordinary, services));
    install(transaction, trnsvc::kGetInternalPriceListHistory, history(PriceLog::Internal, services));
}

void registerPriceListCreator()
{
    // Hands over the function itself, uncalled, so the calendar link can create the price list
    // when it needs to.
    calendar::setArrivalPriceListCreator(CreateServerMasterPriceList);
}

} // namespace cc::master::pricelist
