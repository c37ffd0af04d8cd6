// Installs the record-card folder's works into the transaction service: the
// record-card postings, the one-minute report saves and the item information.
#pragma once

#include "calls/cardpostings/RecordCardPostings.h"
#include "calls/oneminute/OneMinuteReportCommands.h"
#include "trnsvc/TransactionDispatch.h"

namespace cc::calls {

void installRecordCards(trnsvc::TransactionDispatch &transaction, const OneMinuteServices &services,
                        const CardPostingServices &postings);

} // namespace cc::calls
