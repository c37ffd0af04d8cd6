// Call-result recording, installed into the transaction service's dispatch by
// the start-up's composition root: the work of "@@SaveCallCycle@@", which the
// dispatcher runs for "@@SaveInvoicing@@" too.
#pragma once

#include "calls/callresults/CallResultCommands.h"
#include "trnsvc/TransactionDispatch.h"

namespace cc::calls {

void installCalls(trnsvc::TransactionDispatch &transaction, const CallsServices &services);

} // namespace cc::calls
