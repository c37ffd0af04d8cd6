// The internal master data's handlers, installed into the client-module service
// by the start-up's composition root: the internal customers, the internal
// outlet and price types and
// the internal price list, with its rebuild at the calendar arrival.
#pragma once

#include "clientsvc/ClientModuleDispatch.h"
#include "master/internal/InternalCustomerCommands.h"
#include "master/pricelist/PriceListServices.h"

namespace cc::master::internal {

// `taxInvoiceNumbers` is the tax-invoice parameters' reader of the find's
// number block (`ReadTaxInvoiceParameter`); without one the block carries 0 in
// each of its four fields, as for a parameter table that cannot be read.
void installInternalMasterData(clientsvc::ClientModuleDispatch &clientModule, pricelist::PriceListServices services,
                               TaxInvoiceNumberBlock taxInvoiceNumbers = {});

} // namespace cc::master::internal
