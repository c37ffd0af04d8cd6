// Supervisor calls ("@@SpvCall" at 321) and market audits ("@@MktAdt"): the work
// of a call record of either kind. It stores the record's section in the kind's
// record card twice, keyed ("mpower", the caller at 1) and ("outlet", the outlet
// at 161); for an item-info audit the product's selling-out price; then the
// record's row of the week's call log. Everything is read and checked first;
// the writes are handed back for the posting's one write step.
#pragma once

#include "calls/CallRecord.h"
#include "db/CurrentPeriod.h"
#include "net/Connection.h"
#include "trnsvc/PostingTransaction.h"

#include <QCoro/QCoroTask>

namespace cc::calls::checklists {

QCoro::Task<trnsvc::PostingWrites> recordCheckListCall(net::ConnectionPtr connection, QString record, CallKind kind,
                                                       db::CurrentPeriod period);

} // namespace cc::calls::checklists
