#include "reports/history/RecordCardCommands.h"

#include "db/OpenFailure.h"
#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "net/Delivery.h"
#include "reports/history/CustomerTable.h"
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

// The customer's name; nothing when the outlet is not a customer or the current
// database does not open (its opener has shown its box).
QCoro::Task<std::optional<QString>> lookUpCustomer(net::ConnectionPtr connection, QString outletCode)
{
    db::DatabasePtr current;
    try {
        current = co_await db::slotDatabase(*connection, db::OpenFileMasterWareHouse,
                                            &db::SlotDatabases::TrnPerformanceDatabase);
    } catch (const db::DatabaseOpenError &) {
        co_return std::nullopt;
    }
    std::optional<QString> name = customerName(*current, outletCode);
    co_return name;
}

QCoro::Task<> listRecordCard(RecordCardKind kind, net::ConnectionPtr connection, QString request)
{
    const ListingTurn turn = co_await takeListingTurn(connection);
    if (!turn)
        co_return;
    const ListingMarkers markers = markersOf(kind);
    const cc::text::FixedRecord fields(kRecordCardRequest, request);
    const QString year = fields.trimmed("Year");
    const QString outlet = fields.trimmed("OutletCode");
    if (!isListingYear(year)) {
        co_await refuseListing(connection, markers);
        co_return;
    }
    const std::optional<QString> name = co_await lookUpCustomer(connection, outlet);
    if (!name) {
        co_await net::standardReplyLoop(connection, kNoFindCustomers.toString());
        co_return;
    }
    ListingQuery query = outletRecordCards(kind, year, outlet);
    query.nameBlock = nameBlock(*name);
    co_await runListing(connection, markers, std::move(query));
}

} // namespace

QCoro::Task<> GetMKTAuditRecordCard(net::ConnectionPtr connection, QString request)
{
    co_await listRecordCard(RecordCardKind::MarketAudit, std::move(connection), std::move(request));
}

QCoro::Task<> GetSPVCallsRecordCard(net::ConnectionPtr connection, QString request)
{
    co_await listRecordCard(RecordCardKind::SupervisorCall, std::move(connection), std::move(request));
}

} // namespace cc::reports::history
