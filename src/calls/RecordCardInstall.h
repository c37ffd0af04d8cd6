// Installs the record-card folder's works into the transaction service: the
// one-minute report saves and the item information.
#pragma once

#include "calls/OneMinuteReportCommands.h"
#include "trnsvc/TransactionDispatch.h"

namespace cc::calls {

void installRecordCards(trnsvc::TransactionDispatch &transaction, const OneMinuteServices &services);

} // namespace cc::calls
