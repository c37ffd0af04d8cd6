/*
 * Binds each command text of the internal master data to its handler in the client-module
 * dispatch: customers first, then outlet and price types, then the price list. Handlers that need
 * more than the connection and the text are wrapped, so that the dispatch sees one signature. The
 * rebuild of the price list is registered apart from these, as a step of the calendar arrival.
 */
#include "master/internal/InternalInstall.h"

#include "calendar/link/CalendarArrivalHooks.h"
#include "master/internal/InternalPriceListCommands.h"
#include "master/internal/InternalTypeCommands.h"
#include "master/pricelist/PriceListInstall.h"
#include "master/pricelist/PriceListRecords.h"
#include "platform/text/Padding.h"

namespace cc::master::internal {

using namespace cc::clientsvc;
using net::ConnectionPtr;
using pricelist::addType;
using pricelist::findType;
using pricelist::withServices;

namespace {

// Four zeros, each in 20 characters.
QString noTaxInvoiceNumbers(engine::Database &)
{
    // 4 x 20 = 80 characters, the width of the number block, so what follows it in the find's
    // reply keeps its position.
    return text::padRight(u"0", 20).repeated(4);
}

} // namespace

void installInternalMasterData(ClientModuleDispatch &clientModule, pricelist::PriceListServices services,
                               TaxInvoiceNumberBlock taxInvoiceNumbers)
{
    // Calling an empty std::function throws std::bad_function_call. Replacing it once here spares
    // the find a test at each request.
    if (!taxInvoiceNumbers)
        taxInvoiceNumbers = noTaxInvoiceNumbers;
    install(clientModule, kADDINTERNALCUSTOMERS, ADDINTERNALCUSTOMERS);
    install(clientModule, kDELETEINTERNALRECORD, DELETEINTERNALRECORD);
    install(clientModule, kGetSummaryFileInternalCustomer, GetSummaryFileInternalCustomer);
    install(clientModule, kGetAllInternalCustomers, GetAllInternalCustomers);
    // The reader is captured by value because the handler is called after this function has
    // returned. FINDInternalCustomer also takes it by value, so its coroutine holds its own copy
    // while it is suspended.
    install(clientModule, kFINDInternalCustomer, [taxInvoiceNumbers](ConnectionPtr connection, QString text) {
        return FINDInternalCustomer(std::move(connection), std::move(text), taxInvoiceNumbers);
    });

    // addType and findType build the handler from the command and its reply texts. The services
    // are passed on without std::move because later lines still need them.
    install(clientModule, kADDInternalOutletType, addType(kADDInternalOutletType, kADDInternalOutletTypeDONE, services));
    install(clientModule, kADDInternalPriceType, addType(kADDInternalPriceType, kADDInternalPriceTypeDONE, services));
    install(clientModule, kFINDInternalOutletType, findType(kFINDInternalOutletType, kFindInternalOutletTypeReply,
                                                               kNoFindInternalOutletType));
    install(clientModule, kFINDInternalPriceType, findType(kFINDInternalPriceType, kFindInternalPriceTypeReply,
                                                              kNoFindInternalPriceType));
    install(clientModule, kGetAllInternalOutletType, GetAllInternalOutletType);
    install(clientModule, kGetAllInternalPriceType, GetAllInternalPriceType);
    install(clientModule, kDELETERECORDInternalOutletType, DELETERECORDInternalOutletType);
    install(clientModule, kDELETERECORDInternalPriceType, DELETERECORDInternalPriceType);

    install(clientModule, kSaveInternalPriceList_Request, SaveInternalPriceListRequest);
    // Both uploads take the services as a third argument; withServices supplies it. The other
    // price-list handlers are installed as they are.
    install(clientModule, kSendingInternalPriceList, withServices(SendingInternalPriceList, services));
    install(clientModule, kSendingInternalPriceListOneByOne, withServices(SendingInternalPriceListOneByOne, services));
    install(clientModule, kGetAllInternalPriceList, GetAllInternalPriceList);
    install(clientModule, kGetInternalPriceListProduct, GetInternalPriceListProduct);
    // No client sends this one: it takes neither connection nor text and has no reply.
    calendar::setCalendarArrivalStep(QLatin1String(calendar::arrival_step::kConvertInternalPriceList),
                                     ConvertInternalPriceListTable);
}

} // namespace cc::master::internal
