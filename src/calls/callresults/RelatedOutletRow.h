// The related outlet of a sales call: a record whose character at 466 is
// anything but "0" (a blank, or no character at all, included) is filed a second
// time in the year's record card, under the outlet coded at 467 (14
// characters), as CallsType 101. Only the row is written: no loyalty, totals,
// credit, lock or statistics work follows it.
#pragma once

#include "calls/callresults/SalesCallRows.h"
#include "calls/CallRow.h"

#include <optional>

namespace cc::engine {
class Database;
}

namespace cc::calls {

inline constexpr int kRelatedOutletCallsType = 101;

// The related outlet's row of a sales-call record, built and checked like the
// sales row (CallRecordRefused when it cannot be stored); none when the record
// names no related outlet.
std::optional<CallRow> relatedOutletRow(const QString &record, const SalesCallContext &context);

// Adds the row to the year's record card with the confirmation stamp, inside the
// caller's write step, after the sales row.
void addRelatedOutletRow(engine::Database &history, const QString &year, const CallRow &row,
                         const QString &confirmation);

} // namespace cc::calls
