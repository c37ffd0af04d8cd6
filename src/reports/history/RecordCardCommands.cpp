/*
 * Answers both record-card requests through one shared coroutine: each public command adds only
 * its kind and the working date, and the kind then selects the reply markers and the table to
 * read. The coroutine takes the connection's listing turn, cuts year and outlet out of the
 * request, prepares a query if the year is acceptable and hands the rest to runOutletListing.
 */
#include "reports/history/RecordCardCommands.h"

#include "net/WaitFlags.h"
#include "reports/history/RecordCardTables.h"
#include "trnsvc/TransactionDispatch.h"

#include <optional>

namespace cc::reports::history {

namespace {

ListingMarkers markersOf(RecordCardKind kind)
{
    if (kind == RecordCardKind::MarketAudit)
        return {trnsvc::kGetMKTAuditRecordCard, kSendingMKTAuditRecordCard, kEOF_MKTAuditRecordCard, false,
                net::Watchdog::History};
    return {trnsvc::kGetSPVCallsRecordCard, kSendingSPVCallsRecordCard, kEOF_SPVCallsRecordCard, false,
            net::Watchdog::History};
}

QCoro::Task<> listRecordCard(RecordCardKind kind, net::ConnectionPtr connection, QString request, QDate workingDate)
{
    // The turn is a local of the coroutine, so it is held until the listing has finished.
    const ListingTurn turn = co_await takeListingTurn(connection);
    if (!turn)
        co_return;
    const ListingMarkers markers = markersOf(kind);
    const cc::text::FixedRecord fields(kRecordCardRequest, request);
    const QString year = fields.trimmed("Year");
    const QString outlet = fields.trimmed("OutletCode");
    // The outlet is looked up first: one that is no customer is told so in any year.
    std::optional<ListingQuery> query;
    // The year is checked first because outletRecordCards needs four digits. For a refused year
    // the query stays empty, and runOutletListing is still called.
    if (isListingYear(year, workingDate))
        query = outletRecordCards(kind, year, outlet);
    co_await runOutletListing(connection, markers, outlet, std::move(query));
}

} // namespace

QCoro::Task<> GetMKTAuditRecordCard(net::ConnectionPtr connection, QString request,
                                    std::function<QDate()> workingDate)
{
    co_await listRecordCard(RecordCardKind::MarketAudit, std::move(connection), std::move(request), workingDate());
}

QCoro::Task<> GetSPVCallsRecordCard(net::ConnectionPtr connection, QString request,
                                    std::function<QDate()> workingDate)
{
    co_await listRecordCard(RecordCardKind::SupervisorCall, std::move(connection), std::move(request),
                            workingDate());
}

} // namespace cc::reports::history
