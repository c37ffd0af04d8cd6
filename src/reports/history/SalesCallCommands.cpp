#include "reports/history/SalesCallCommands.h"

#include "db/OpenFailure.h"
#include "net/WaitFlags.h"
#include "platform/engine/DbError.h"
#include "platform/os/TurnTaking.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "reports/history/CustomerTable.h"
#include "reports/history/OrderFulfilmentRow.h"
#include "reports/history/RecordCardRecords.h"
#include "reports/history/ServiceLevelTables.h"
#include "reports/history/SalesCallRecords.h"
#include "reports/history/SalesCallTables.h"
#include "trnsvc/TransactionDispatch.h"

#include <optional>
#include <utility>
#include <vector>

namespace cc::reports::history {

namespace {

const ListingMarkers kSalesCalls{trnsvc::kGetSalesCallsRecordCard, kSendingSalesCallsRecordCard,
                                 kEOF_SalesCallsRecordCard, false, net::Watchdog::LongRow};
const ListingMarkers kServiceLevel{trnsvc::kGetSalesCallsRecordCardServiceLevel, kSendingSalesCallsRecordCard,
                                   kEOF_SalesCallsRecordCard, false, net::Watchdog::LongRow};

// The period of a service-level request: nothing for no filter; refused (false)
// for another filter name or a period that is no number.
bool periodOf(const cc::text::FixedRecord &fields, std::optional<double> &period)
{
    const QString name = fields.trimmed("FilterName");
    if (name.isEmpty())
        return true;
    if (name.toLower() != QLatin1String("periode"))
        return false;
    bool isNumber = false;
    const double value = fields.trimmed("FilterValue").toDouble(&isNumber);
    if (!isNumber)
        return false;
    period = value;
    return true;
}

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

QCoro::Task<> GetSalesCallsRecordCard(net::ConnectionPtr connection, QString request,
                                      std::function<QDate()> workingDate)
{
    const ListingTurn turn = co_await takeListingTurn(connection);
    if (!turn)
        co_return;
    const cc::text::FixedRecord fields(kSalesCallsRequest, request);
    const QString year = fields.trimmed("Year");
    const QString outlet = fields.trimmed("OutletCode");
    // The outlet is looked up before the year and the filters are judged: one
    // that is no customer is told so whatever else the request holds.
    std::optional<ListingQuery> query;
    const QDate today = workingDate();
    if (isListingYear(year, today))
        query = outletSalesCalls(year, outlet, filtersOf(fields), today);
    co_await runOutletListing(connection, kSalesCalls, outlet, std::move(query));
}

QCoro::Task<> GetSalesCallsRecordCardServiceLevel(net::ConnectionPtr connection, QString request,
                                                  std::function<QDate()> workingDate)
{
    const ListingTurn turn = co_await takeListingTurn(connection);
    if (!turn)
        co_return;
    const cc::text::FixedRecord fields(kServiceLevelRequest, request);
    const QString year = fields.trimmed("Year");
    const QString customerField = fields.trimmed("CustomerField");
    std::optional<double> period;
    const bool accepted = isListingYear(year, workingDate()) && periodOf(fields, period);

    // An accepted request opens the year's file first: it exists afterwards
    // whatever the customers are. A refused one opens none.
    db::DatabasePtr history;
    if (accepted) {
        try {
            history = openListingHistory(*connection, year);
        } catch (const db::DatabaseOpenError &) {
        }
        if (!history) {
            co_await closeListing(connection,
                                  failureReply(kServiceLevel.command,
                                               QStringLiteral("The history database could not be opened.")));
            co_return;
        }
    }
    // No customer is told so whatever else the request holds; customers of a
    // refused request get the end marker alone.
    const db::DatabasePtr current = co_await openListingCurrent(connection);
    // One turn-taking for the whole request: the pattern's pages and the
    // customers' listing below.
    os::TurnTaking turns;
    std::optional<std::vector<ListedCustomer>> customers;
    if (current)
        customers = co_await customersMatching(*current, customerField, turns);
    if (turns.stopped())
        co_return; // the program ends: its client is gone
    if (!customers || customers->empty()) {
        co_await closeListing(connection, kNoFindCustomers.toString());
        co_return;
    }
    if (!accepted) {
        co_await refuseListing(connection, kServiceLevel);
        co_return;
    }

    const double workingDay = cc::text::dayNumber(workingDate());
    const auto ordersOf = [&](const ListedCustomer &customer) {
        ListingQuery query = serviceLevelOrders(year, cc::text::trimBlanks(customer.code), period);
        query.nameBlock = nameBlock(customer.name);
        auto reads = std::make_shared<OrderRunReads>(*history, current.get(), query.table);
        const OrderRunContext context{*reads, cc::text::trimBlanks(customer.code), query.nameBlock, workingDay};
        query.rowText = [reads, context](engine::Recordset &orders) -> std::optional<QString> {
            return orderFulfilmentRow(context, orders);
        };
        return query;
    };
    // While the last row of a customer is acknowledged, the next customers are
    // read up to the first that lists a row; those that list none are passed.
    // A pattern may name thousands of customers that list none: the read ahead
    // stops once it has run for a slice, and the loop below lets others in
    // between customers (os::TurnTaking); the customers are listed in the same
    // order either way.
    std::size_t next = 0;
    std::optional<ListingQuery> aheadQuery; // the query of customer `next`, when read ahead
    OpenedAhead ahead;
    const auto readNextCustomer = [&] {
        for (; next < customers->size() && !turns.due(); ++next) {
            bool listsNone = false;
            turns.pause();
            aheadQuery = ordersOf((*customers)[next]);
            ahead = openAhead(*history, *aheadQuery, listsNone);
            if (!listsNone)
                return; // opened, or left to its own turn
        }
        aheadQuery.reset();
        ahead = OpenedAhead();
    };
    int rows = 0;
    std::optional<QString> failure;
    while (next < customers->size()) {
        const bool goesOn = co_await turns.offer();
        if (!goesOn || connection->isClosed())
            co_return;
        if (!aheadQuery)
            turns.pause();
        ListingQuery query = aheadQuery ? std::move(*aheadQuery) : ordersOf((*customers)[next]);
        aheadQuery.reset();
        ++next;
        query.lastRowSent = readNextCustomer;
        RowsSent sent;
        try {
            OpenedAhead opened = std::exchange(ahead, OpenedAhead());
            sent = co_await sendListingRows(connection, kServiceLevel, history, std::move(query), rows, turns,
                                            std::move(opened));
        } catch (const engine::DbError &error) {
            failure = readFailure(error);
        }
        if (failure)
            break;
        if (sent.stopped)
            co_return;
        if (sent.rows > 0)
            turns.suspended(); // each row waited for its acknowledgement
        rows += sent.rows;
    }
    if (failure) {
        co_await closeListing(connection, failureReply(kServiceLevel.command, *failure));
        co_return;
    }
    co_await closeListing(connection, endMarkerText(kServiceLevel, rows));
}

} // namespace cc::reports::history
