// The price list's handlers, installed into the client-module and transaction
// services by the start-up's composition root: uploads, downloads, the single
// item, the price and outlet types, the principal-code refill and the change
// histories.
#pragma once

#include "clientsvc/ClientModuleDispatch.h"
#include "master/pricelist/PriceListServices.h"
#include "trnsvc/TransactionDispatch.h"

namespace cc::master::pricelist {

void installPriceLists(clientsvc::ClientModuleDispatch &clientModule, trnsvc::TransactionDispatch &transaction,
                       PriceListServices services);

// `CreateServerMasterPriceList` as the calendar arrival's rebuild makes the
// price list with Double prices.
void registerPriceListCreator();

} // namespace cc::master::pricelist
