/*
 * Sends pending orders to a client one record at a time, waiting for an answer before going on to
 * the next. The find selects by SP number and division and lets the client's value repeat a line
 * or end the transfer; the listing filters by date and pattern and moves on row by row. Both stop
 * silently once the connection is closed and otherwise finish with a standard reply. The listing
 * also relies on the row number echoed into the connection's TransactionRecord, which it clears
 * before its first row.
 */
#include "orders/PendingOrderSenders.h"

#include "db/OpenFailure.h"
#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "net/Delivery.h"
#include "orders/OrderLookUps.h"
#include "orders/PendingOrderRecords.h"
#include "orders/TransactionFiles.h"
#include "platform/engine/DbError.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "trnsvc/TransactionRecord.h"

#include <cmath>

namespace cc::orders {

using net::ConnectionPtr;
using net::FlagValue::Closed;

namespace {

// Clamps to the 16-bit range, so "40000" becomes 32767 and matches no date flag or selector; a
// value that is not finite counts as 0.
int roundedFlag(const QString &text)
{
    const double n = std::nearbyint(text::val(text));
    return std::isfinite(n) ? int(std::clamp(n, -32768.0, 32767.0)) : 0;
}

// One find message until the client's value moves the transfer on.
QCoro::Task<int> findLineSend(ConnectionPtr connection, QString message)
{
    net::Delivery delivery(connection, net::WaitFlag::History, net::Watchdog::History);
    // A timeout sends the same message again, with no limit on the number of tries. A failed send
    // or any other value ends the loop.
    for (;;) {
        if (!delivery.send(message))
            co_return Closed;
        const int value = co_await delivery.wait();
        if (value == net::FlagValue::TimedOut)
            continue;
        co_return value;
    }
}

// The listing's row: sent again on every watchdog interval unless the client has
// echoed this row's number meanwhile.
QCoro::Task<int> listingRowSend(ConnectionPtr connection, QString message, int rowNumber)
{
    net::Delivery delivery(connection, net::WaitFlag::Record, net::Watchdog::Report);
    for (;;) {
        if (!delivery.send(message))
            co_return Closed;
        const int value = co_await delivery.wait();
        if (value != net::FlagValue::TimedOut)
            co_return value;
        // Reached only after a timeout. If the echo already names this row, the row has arrived
        // and is not sent twice: with "7" echoed, row 7 counts as done.
        const double echoed = text::val(connection->state<trnsvc::TransactionRecord>().acknowledgedRowNumber);
        if (echoed == rowNumber)
            co_return net::FlagValue::Done;
    }
}

} // namespace

QCoro::Task<> SendPendingOrderBySPNumber(ConnectionPtr connection, QString request)
{
    // Taken as a copy, so a change of the record during the waits below cannot alter the search.
    const QString spNumber = connection->state<trnsvc::TransactionRecord>().transactionKey;
    const QString division = requestField(request, 83);
    const db::DatabasePtr current = co_await currentOrNothing(connection);
    std::vector<PendingLine> lines;
    if (current)
        lines = selectLines(*current, QStringLiteral("SPNumber = ? And Division = ?"), {spNumber, division});
    // A database that did not open and a search without a match get the same reply. Lines that
    // were found but all skipped for their status end with the closing marker instead.
    if (lines.empty()) {
        co_await net::standardReplyLoop(connection, kNoFindPendingOrder.toString());
        co_return;
    }
    // The index has no step here: it moves on only for a skipped line or when the client answers
    // 1.
    for (std::size_t i = 0; i < lines.size();) {
        const PendingLine &line = lines[i];
        if (line.orderStatus != 0 && line.orderStatus != 2) {
            ++i;
            continue;
        }
        const QString name = customerName(*current, line.outletCode).value_or(QString());
        const QString message = findMessage(line, name, deliveryAddress(*current, line.outletCode));
        const int value = co_await findLineSend(connection, message);
        if (value == Closed || connection->isClosed())
            co_return;
        // 2 and 3 end the transfer early, but the closing marker is still sent.
        if (value == 2 || value == 3)
            break;
        if (value == 1)
            ++i;
        // Any other value: the same line again.
    }
    co_await net::standardReplyLoop(connection, kEndOfSendingPendingOrder.toString());
}

QCoro::Task<> SendPendingOrderListing(ConnectionPtr connection, QString request)
{
    const int dateFlag = roundedFlag(requestField(request, 1));
    const QString dayText = requestField(request, 21);
    const int selector = roundedFlag(requestField(request, 41));
    const QString pattern = requestField(request, 61);
    const QString division = requestField(request, 81);

    QString where = QStringLiteral("Division = ?");
    QVariantList params{division};
    // A date flag other than 0 or 1, or an unreadable day under flag 1, refuses the request: no
    // query runs, and the client gets just the closing marker.
    bool refused = dateFlag != 0 && dateFlag != 1;
    if (dateFlag == 1) {
        const std::optional<double> day = text::readDayNumber(dayText);
        refused = refused || !day;
        where += QStringLiteral(" And DateTRN = ?");
        // The 0 only keeps the parameters in step with the placeholders; with an unreadable day
        // the query is not run.
        params << day.value_or(0);
    }
    static const char *const kPatternFields[] = {"OutletCode", "CallsBy", "SPNumber", "ItemCode"};
    // Selector 1 picks OutletCode and 4 picks ItemCode; any other number leaves the pattern out.
    // The column name comes from the fixed table because a placeholder cannot stand for a column,
    // while the pattern is bound as a value.
    if (selector >= 1 && selector <= 4) {
        where += QStringLiteral(" And %1 Like ?").arg(QLatin1String(kPatternFields[selector - 1]));
        params << pattern;
    }

    trnsvc::TransactionRecord &record = connection->state<trnsvc::TransactionRecord>();
    // An echo left over from an earlier listing, say "1", would otherwise make the first row count
    // as received after a timeout.
    record.acknowledgedRowNumber.clear();
    if (!refused) {
        const db::DatabasePtr current = co_await currentOrNothing(connection);
        std::vector<PendingLine> lines;
        if (current)
            lines = selectLines(*current, where, params, QStringLiteral("OutletCode"));
        int rowNumber = 0;
        for (const PendingLine &line : lines) {
            // Counts from 1. The row text does not carry this number; it serves only for the
            // comparison with the client's echo.
            ++rowNumber;
            const QString message = listingRow(line, listingCustomer(*current, text::trimBlanks(line.outletCode)),
                                               salesmanName(*current, text::trimBlanks(line.callsBy)));
            const int value = co_await listingRowSend(connection, message, rowNumber);
            // Every other value moves on to the next row, so the client cannot ask for a repeat or
            // an early end as it can in the find.
            if (value == Closed || connection->isClosed())
                co_return;
        }
    }
    co_await net::standardReplyLoop(connection, kEofPendingOrderListing.toString());
}

} // namespace cc::orders
