// What the market-audit and supervisor-call record-card listings read: the
// outlet's rows (DescKey "outlet", DescCode the outlet code) of the year's
// MKTAuditRecordCard or SPVCallsRecordCard, in NoUrut order.
#pragma once

#include "reports/history/HistoryListing.h"
#include "reports/history/RecordCardRecords.h"

namespace cc::reports::history {

// `year` must be four digits.
ListingQuery outletRecordCards(RecordCardKind kind, const QString &year, const QString &outletCode);

} // namespace cc::reports::history
