/*
 * Answers two requests on the weekly call log, one with every selected row and one with a line per
 * order. Both take a listing turn, cut the request into fields, check them, build the week's query
 * and hand it to the shared listing runner with a function that makes each row's text. The order
 * listing also keeps the numbers of the line before, so its rows must reach that function in
 * listing order, and it looks up each order's customer in the current database.
 */
#include "reports/history/ServerLogCommands.h"

#include "net/WaitFlags.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/ValueCoercion.h"
#include "platform/text/Numbers.h"
#include "reports/history/ServerLogRecords.h"
#include "reports/history/ServerLogTable.h"
#include "trnsvc/TransactionDispatch.h"

#include <memory>
#include <optional>

namespace cc::reports::history {

namespace {

// The two listings differ only in their three marker texts; the remaining settings are the same.
const ListingMarkers kServerLog{trnsvc::kGetCCLogFromServerLogPeriod, kSendingCCLogFromServer, kEOF_CCLogFromServer,
                                false, net::Watchdog::Report, true};
const ListingMarkers kOrderListing{trnsvc::kGetOrderListingFromServerLogPeriod, kSendingOrderListingFromServer,
                                   kEOF_OrderListingFromServer, false, net::Watchdog::Report, true};

using FilterColumns = std::optional<QString> (*)(double code);

// A request number field: its leading number, halves to even; nothing outside 16 bits.
std::optional<int> flagOf(const QString &field)
{
    // Halves go to the even neighbour: "2.5" gives 2 and "3.5" gives 4. The range is tested after
    // rounding, so "32767.5" becomes 32768 and is refused. The negated test also refuses a value
    // that is not a number, and the cast below needs a value in range.
    const double n = cc::engine::roundHalfEven(cc::text::val(field));
    if (!(n >= -32768 && n <= 32767))
        return std::nullopt;
    return static_cast<int>(n);
}

// The selection of a request; nothing when the request is refused.
std::optional<ServerLogSelection> selectionOf(const cc::text::FixedRecord &fields, FilterColumns columnOf)
{
    const std::optional<int> flag = flagOf(fields.trimmed("DateFlag"));
    const std::optional<int> code = flagOf(fields.trimmed("FilterField"));
    if (!flag || !code)
        return std::nullopt;
    ServerLogSelection selection;
    selection.dateFlag = *flag;
    // The date is read for flag 1 alone; with another flag, whatever the date field holds cannot
    // refuse the request.
    if (*flag == 1) {
        const std::optional<double> day = cc::text::readDayNumber(fields.trimmed("Date"));
        if (!day)
            return std::nullopt;
        selection.day = *day;
    }
    // An unknown filter code does not refuse the request: the column stays empty, and the week is
    // listed without that filter.
    selection.column = columnOf(*code);
    selection.pattern = fields.trimmed("FilterValue");
    return selection;
}

// The order line of a row, or nothing for a row of the order of the line before.
// The first row always starts a line, whatever its numbers hold.
struct OrderLines {
    // May be null; then no customer is looked up.
    db::DatabasePtr current;
    QString lastNumber;
    QString lastOrder;
    bool any = false;

    std::optional<QString> lineOf(const engine::Recordset &rows)
    {
        const QVariant number = rows.value(QStringLiteral("NumberTRN"));
        const QVariant order = rows.value(QStringLiteral("SPNumber"));
        const QString numberText = number.isNull() ? QString() : number.toString();
        const QString orderText = order.isNull() ? QString() : order.toString();
        // Only the line before is compared, not all earlier ones. Rows N1/S1, N1/S1, N1/S2, N1/S1
        // give lines for the first, third and fourth. A missing number and an empty one count as
        // the same.
        if (any && numberText == lastNumber && orderText == lastOrder)
            return std::nullopt;
        // The run is recorded before the lookup, so a failed lookup still leaves the order's
        // further rows without lines of their own.
        any = true;
        lastNumber = numberText;
        lastOrder = orderText;
        const QVariant outlet = rows.value(QStringLiteral("OutletCode"));
        std::optional<CustomerContact> customer;
        try {
            if (current && !outlet.isNull())
                customer = customerContact(*current, outlet.toString());
        } catch (const engine::DbError &) {
            // A customer table that cannot be read: the line goes with blank customer columns.
        }
        return orderListingLine(rows, customer);
    }
};

} // namespace

QCoro::Task<> GetCCLogFromServerLogPeriod(net::ConnectionPtr connection, QString request,
                                          std::function<QDate()> workingDate)
{
    // Held as a local until the coroutine ends, so it spans the whole listing. Without a turn
    // nothing is sent from here.
    const ListingTurn turn = co_await takeListingTurn(connection);
    if (!turn)
        co_return;
    const cc::text::FixedRecord fields(kServerLogRequest, request);
    const QString periodCode = fields.trimmed("PeriodCode");
    const std::optional<ServerLogSelection> selection = selectionOf(fields, serverLogFilterColumn);
    // The digits are tested first, so the first four characters are a year's digits by the time
    // the year is checked.
    if (!isDigits(periodCode, 8) || !isListingYear(periodCode.left(4), workingDate()) || !selection) {
        co_await refuseListing(connection, kServerLog);
        co_return;
    }
    ListingQuery query = weekLog(periodCode, *selection);
    // weekLog leaves the row text unset; it has to be given before the listing runs.
    query.rowText = serverLogRow;
    co_await runListing(connection, kServerLog, std::move(query));
}

QCoro::Task<> GetOrderListingFromServerLogPeriod(net::ConnectionPtr connection, QString request,
                                                 std::function<QDate()> workingDate)
{
    const ListingTurn turn = co_await takeListingTurn(connection);
    if (!turn)
        co_return;
    const cc::text::FixedRecord fields(kServerLogRequest, request);
    const QString periodCode = fields.trimmed("PeriodCode");
    const std::optional<ServerLogSelection> selection = selectionOf(fields, orderListingFilterColumn);
    if (!isDigits(periodCode, 8) || !isListingYear(periodCode.left(4), workingDate()) || !selection) {
        co_await refuseListing(connection, kOrderListing);
        co_return;
    }
    // A std::function may be copied, and its copies must share one memory of the line before; the
    // shared pointer also keeps the database handle as long as the query needs it.
    auto lines = std::make_shared<OrderLines>();
    // Without the current database the lines go with blank customer columns.
    lines->current = co_await openListingCurrent(connection);
    ListingQuery query = weekLog(periodCode, *selection);
    query.rowText = [lines](const engine::Recordset &rows) { return lines->lineOf(rows); };
    co_await runListing(connection, kOrderListing, std::move(query));
}

} // namespace cc::reports::history
