// The tax-invoice parameter commands, installed into the transaction service's
// dispatch by the start-up's composition root; the start-up step
// "EnsureTaxInvoiceParameter" is installed among the start-up hooks.
#pragma once

#include "tax/TaxCommands.h"
#include "trnsvc/TransactionDispatch.h"

namespace cc::tax {

void installTax(trnsvc::TransactionDispatch &transaction, const TaxServices &services);

} // namespace cc::tax
