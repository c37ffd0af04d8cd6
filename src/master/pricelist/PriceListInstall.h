// The price list's handlers, installed into the client-module and transaction
// services by the start-up's composition root: uploads, downloads, the single
// item, the price and outlet types, the principal-code refill and the change
// histories.
#pragma once

#include "clientsvc/ClientModuleDispatch.h"
#include "master/pricelist/PriceListServices.h"
#include "net/DispatchTable.h"
#include "trnsvc/TransactionDispatch.h"

#include <QCoro/QCoroTask>
#include <QStringView>

namespace cc::master::pricelist {

// The handlers of commands whose work takes more than the connection and the text.
net::CommandHandler withServices(QCoro::Task<> (*handler)(net::ConnectionPtr, QString, PriceListServices),
                                 const PriceListServices &services);
// A code-table add answering `done` + the count, and a look-up answering `found` +
// the result (`notFound` for no row).
net::CommandHandler addType(QStringView command, QStringView done, const PriceListServices &services);
net::CommandHandler findType(QStringView command, QStringView found, QStringView notFound);

void installPriceLists(clientsvc::ClientModuleDispatch &clientModule, trnsvc::TransactionDispatch &transaction,
                       PriceListServices services);

// `CreateServerMasterPriceList` as the calendar arrival's rebuild makes the
// price list with Double prices.
void registerPriceListCreator();

} // namespace cc::master::pricelist
