#include "reports/history/SalesCallCommands.h"

#include "net/WaitFlags.h"
#include "reports/history/SalesCallRecords.h"
#include "reports/history/SalesCallTables.h"
#include "trnsvc/TransactionDispatch.h"

#include <optional>
#include <vector>

namespace cc::reports::history {

namespace {

const ListingMarkers kSalesCalls{trnsvc::kGetSalesCallsRecordCard, kSendingSalesCallsRecordCard,
                                 kEOF_SalesCallsRecordCard, false, net::Watchdog::LongRow};

std::vector<SalesCallFilter> filtersOf(const cc::text::FixedRecord &fields)
{
    const std::pair<const char *, const char *> slots[] = {
        {"Column1", "Value1"}, {"Column2", "Value2"}, {"Column3", "Value3"}};
    std::vector<SalesCallFilter> filters;
    for (const auto &[column, value] : slots)
        if (!fields.trimmed(column).isEmpty())
            filters.push_back({fields.trimmed(column), fields.trimmed(value)});
    return filters;
}

} // namespace

QCoro::Task<> GetSalesCallsRecordCard(net::ConnectionPtr connection, QString request)
{
    const ListingTurn turn = co_await takeListingTurn(connection);
    if (!turn)
        co_return;
    const cc::text::FixedRecord fields(kSalesCallsRequest, request);
    const QString year = fields.trimmed("Year");
    const QString outlet = fields.trimmed("OutletCode");
    std::optional<ListingQuery> query;
    if (isListingYear(year))
        query = outletSalesCalls(year, outlet, filtersOf(fields));
    if (!query) {
        co_await refuseListing(connection, kSalesCalls);
        co_return;
    }
    co_await runOutletListing(connection, kSalesCalls, outlet, std::move(*query));
}

} // namespace cc::reports::history
