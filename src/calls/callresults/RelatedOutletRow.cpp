/*
 * Builds and stores the second card row of a sales call, reusing the sales row's builder with a
 * changed context. Building needs no database, so a refusal can come before anything is written.
 */
#include "calls/callresults/RelatedOutletRow.h"

#include "calls/CallRecord.h"
#include "calls/callresults/RecordCardTable.h"

namespace cc::calls {

std::optional<CallRow> relatedOutletRow(const QString &record, const SalesCallContext &context)
{
    const text::FixedRecord sales(kSalesCall, record);
    if (sales.field("RelatedFlag") == u"0")
        return std::nullopt;
    // The change is made on a copy, so the caller's context still describes the sales row.
    SalesCallContext related = context;
    related.callsType = kRelatedOutletCallsType;
    related.relatedOutlet = true;
    return salesRecordCardRow(record, QStringLiteral("outlet"), sales.trimmed("RelatedOutlet"), related);
}

void addRelatedOutletRow(engine::Database &history, const QString &year, const CallRow &row,
                         const QString &confirmation)
{
    CallRow stamped = row;
    stamped.set("ConfirmNumberTRN", confirmation);
    addRecordCardRow(history, year, stamped);
}

} // namespace cc::calls
