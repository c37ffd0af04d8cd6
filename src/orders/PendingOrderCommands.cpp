/*
 * Carries out the transaction clients' requests on pending orders: deleting, checking, setting a
 * status, finding references and adding up totals. A handler takes its keys from the connection's
 * TransactionRecord or from positions in the request and opens the databases; one that changes
 * lines does so inside a named write step and awaits the ticket before it reports success. Some
 * handlers let a failed open end the request, others answer it with their negative reply, and
 * UpdateRekapServerLog just stops.
 */
#include "orders/PendingOrderCommands.h"

#include "db/CurrentPeriod.h"
#include "db/DatabaseFiles.h"
#include "db/OpenFailure.h"
#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "net/Delivery.h"
#include "orders/PendingOrderCancel.h"
#include "orders/PendingOrderRecords.h"
#include "orders/PendingOrderTotals.h"
#include "orders/TransactionFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/WriteStep.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "schema/TableNames.h"
#include "trnsvc/TransactionRecord.h"

#include <cmath>
#include <limits>

namespace cc::orders {

using net::ConnectionPtr;

namespace {

// The order date of a request: a day number within the range of dates; nothing
// for any other text.
std::optional<double> strictNumber(const QString &text)
{
    return text::readDayNumber(text);
}

// The lines with OrderQty above 0 whose column equals the code; none without a database.
QCoro::Task<std::vector<PendingLine>> linesWithQuantity(net::ConnectionPtr connection, QString column, QString code)
{
    // The parameters are taken by value, so they live in the coroutine's frame and outlast this
    // suspension.
    const db::DatabasePtr current = co_await currentOrNothing(connection);
    std::vector<PendingLine> lines;
    // The column is joined into the SQL text and must therefore be a name fixed in the code, as it
    // is in both callers; only the code is bound.
    if (current)
        lines = selectLines(*current, column + QLatin1String(" = ? And OrderQty > 0"), {code});
    co_return lines;
}

// The history and the current database of a request whose writes reach both.
struct BothDatabases {
    db::DatabasePtr history;
    db::DatabasePtr current;
};

// Both opened, or nothing when one does not open.
QCoro::Task<std::optional<BothDatabases>> bothOrNothing(net::ConnectionPtr connection)
{
    std::optional<BothDatabases> both;
    try {
        db::DatabasePtr history = co_await historyDatabase(*connection);
        db::DatabasePtr current = co_await currentDatabase(*connection);
        // Set only once both are open: if the second open throws, the result stays empty and no
        // caller sees half a pair. Errors of other types pass through.
        both = BothDatabases{history, current};
    } catch (const db::DatabaseOpenError &) {
        both.reset();
    }
    co_return both;
}

trnsvc::TransactionRecord &keys(net::Connection &connection)
{
    return connection.state<trnsvc::TransactionRecord>();
}

void refreshWorkspaces()
{
    // Failures are dropped here, because a refresh that throws must not make an already stored
    // change look like a failed request.
    try {
        engine::Engine::instance().refreshWorkspaces();
    } catch (...) {
    }
}

} // namespace

QCoro::Task<> DeletePendingOrderDirect(ConnectionPtr connection, QString, OrdersServices services)
{
    const trnsvc::TransactionRecord &k = keys(*connection);
    // The middle key is thirdOrderKey here, while CheckPendingOrder fills the same place with
    // transactionKey.
    const LineKey key{k.firstOrderKey, k.thirdOrderKey, k.secondOrderKey};
    // A database that cannot be opened fails the request (DatabaseOpenError): the
    // line stays, so the client must not be told it was accepted.
    const db::DatabasePtr history = co_await historyDatabase(*connection);
    const db::DatabasePtr current = co_await currentDatabase(*connection);
    const engine::CommitTicket stored = engine::writeStep(QStringLiteral("DeletePendingOrder-Direct"), [&] {
        changeFirstLine(*current, key, [&](PendingLine &line) {
            // The trace is posted before Delete is returned. If the posting throws, the exception
            // leaves the step before the line is given up.
            postCancellation(services.postCancellation, *history, line);
            return LineChange::Delete;
        });
    });
    co_await stored;
    refreshWorkspaces();
}

QCoro::Task<> DeletePendingOrder(ConnectionPtr connection, QString)
{
    const QString spNumber = keys(*connection).secondOrderKey;
    // As above: no acceptance for a line that could not be reached.
    const db::DatabasePtr current = co_await currentDatabase(*connection);
    const engine::CommitTicket stored = engine::writeStep(QStringLiteral("DeletePendingOrder"), [&] {
        // Takes away a single line, the first of the SP number, and unlike
        // DeletePendingOrderDirect posts no trace on the record card.
        deleteFirstLineOfSp(*current, spNumber);
    });
    co_await stored;
    refreshWorkspaces();
}

QCoro::Task<> CheckPendingOrder(ConnectionPtr connection, QString)
{
    const trnsvc::TransactionRecord &k = keys(*connection);
    const LineKey key{k.firstOrderKey, k.transactionKey, k.secondOrderKey};
    // Stands for three outcomes: no database, no line for the key, and a line that was closed.
    QString reply = kPendingOrderNotFound.toString();
    const db::DatabasePtr current = co_await currentOrNothing(connection);
    if (current) {
        bool found = false;
        // A line whose status is not 0 or 2 is closed: the check deletes it.
        const engine::CommitTicket stored = engine::writeStep(QStringLiteral("CheckPendingOrder"), [&] {
            changeFirstLine(*current, key, [&](PendingLine &line) {
                // A status of 2 gives found and keeps the line; a status of 1 gives not found and
                // deletes it.
                found = line.orderStatus == 0 || line.orderStatus == 2;
                return found ? LineChange::Keep : LineChange::Delete;
            });
        });
        co_await stored;
        if (found)
            reply = kPendingOrderFound.toString();
    }
    co_await net::standardReplyLoop(connection, reply);
}

QCoro::Task<> DeletePendingOrderByUser(ConnectionPtr connection, QString request, OrdersServices services)
{
    const QString spNumber = requestField(request, 1);
    const std::optional<double> spDate = strictNumber(requestField(request, 21));
    QString reply = kDeleteByUserFailed.toString();
    // Without a readable date no database is opened and the failure reply goes out as it stands.
    if (spDate) {
        const std::optional<BothDatabases> files = co_await bothOrNothing(connection);
        const db::DatabasePtr history = files ? files->history : nullptr;
        const db::DatabasePtr current = files ? files->current : nullptr;
        if (current && tableExists(*current)) {
            // Every line of the order, or none.
            std::optional<engine::CommitTicket> stored;
            // There are two separate guards: this one catches what the writes themselves throw,
            // such as a posting that fails, the second one what the wait for the ticket throws.
            // Either way the reply stays the failure text prepared above.
            try {
                stored = engine::writeStep(QStringLiteral("DeletePendingOrderByUser"), [&] {
                    // The returned count is not looked at, so an order without matching lines is
                    // also answered as done.
                    cancelLinesWhere(services.postCancellation, *current, *history,
                                     QStringLiteral("SPNumber = ? And SPDate = ?"), {spNumber, *spDate});
                });
            } catch (const std::exception &) {
                stored.reset();
            }
            if (stored) {
                bool kept = true;
                try {
                    co_await *stored;
                } catch (const std::exception &) {
                    kept = false;
                }
                if (kept)
                    reply = kDeletePendingOrderByUserIsDone.toString();
            }
            refreshWorkspaces();
        }
    }
    co_await net::standardReplyLoop(connection, reply);
}

// Sends no reply on any path: an invalid date or status, or a database that does not open, ends it
// silently.
QCoro::Task<> UpdateRekapServerLog(ConnectionPtr connection, QString request)
{
    const QString spNumber = requestField(request, 1);
    const std::optional<double> spDate = strictNumber(requestField(request, 21));
    // Rounded half to even into the 16-bit columns, as every whole-number column is.
    const double status = text::roundHalfEven(text::val(requestField(request, 41)));
    // A date that is not a number or a status no 16-bit column holds changes nothing.
    if (!spDate || !(status >= -32768 && status <= 32767))
        co_return;
    const std::optional<BothDatabases> files = co_await bothOrNothing(connection);
    if (!files)
        co_return;
    const db::DatabasePtr history = files->history;
    const db::DatabasePtr current = files->current;
    const QString periodCode = db::currentPeriod().periodCode;
    const QString logTable = schema::serverLogTableName(db::dataSuffix(), schema::PeriodCode{periodCode});
    // The call log of the week and the order's lines together.
    const engine::CommitTicket stored = engine::writeStep(QStringLiteral("UpdateRekapServerLog"), [&] {
        // The log is optional: with no period code or no such table only the order's lines are
        // updated.
        if (!periodCode.isEmpty() && history->tableExists(logTable))
            history->execute(QLatin1String("Update ") + logTable +
                                 QLatin1String(" Set RekapStatus = ? Where SPNumber = ? And SPDate = ?"),
                             {int(status), spNumber, *spDate});
        setRekapStatus(*current, spNumber, *spDate, int(status));
    });
    co_await stored;
    refreshWorkspaces();
}

QCoro::Task<> FindInvoiceReference(ConnectionPtr connection, QString request)
{
    const QString spNumber = requestField(request, 1).toLower();
    QString reply = kReferenceNumberNotFound.toString();
    const db::DatabasePtr current = co_await currentOrNothing(connection);
    // The pointer is tested first, so a missing database answers not found. The condition leaves
    // OrderQty out, so a line with quantity 0 counts as well, unlike in the totals below.
    if (current && !selectLines(*current, QStringLiteral("SPNumber = ?"), {spNumber}).empty())
        reply = kReferenceNumberFound.toString();
    co_await net::standardReplyLoop(connection, reply);
}

// Rows are gathered in full and the recordset closed before the first is sent, because each send
// waits for the client's acknowledgement. Without a history database, a period code or the log
// table, the list is empty and only the end marker goes out.
QCoro::Task<> SendDualAgreeReferences(ConnectionPtr connection, QString, OrdersServices services)
{
    struct Reference {
        double spDate;
        QString spNumber;
    };
    std::vector<Reference> references;
    db::DatabasePtr history;
    try {
        history = co_await historyDatabase(*connection);
    } catch (const db::DatabaseOpenError &) {
        history = nullptr;
    }
    const QString periodCode = db::currentPeriod().periodCode;
    const QString logTable = schema::serverLogTableName(db::dataSuffix(), schema::PeriodCode{periodCode});
    if (history && !periodCode.isEmpty() && history->tableExists(logTable)) {
        // Starts one day back: for a working date numbered 45000 the limit is 44999, so the rows
        // of the day before are included.
        const double since = text::dayNumber(services.today()) - 1;
        const auto set = history->openRecordset(QLatin1String("Select SPDate, SPNumber from ") + logTable +
                                                    QLatin1String(" Where SPDate >= ?"),
                                                engine::RecordsetType::Snapshot, {since});
        for (; !set->eof(); set->moveNext())
            references.push_back({set->value(0).toDouble(), set->value(1).toString()});
        set->close();
    }
    for (const Reference &reference : references) {
        const int ack = co_await net::dataAcknowledgedReplyLoop(connection, referenceRow(reference.spDate,
                                                                                         reference.spNumber));
        if (ack == net::FlagValue::Closed || connection->isClosed())
            co_return;
    }
    co_await net::standardReplyLoop(connection, kEofAllReference.toString());
}

QCoro::Task<> SendTotalPendingValueForCustomer(ConnectionPtr connection, QString request)
{
    const std::vector<PendingLine> lines =
        co_await linesWithQuantity(connection, QStringLiteral("OutletCode"), requestField(request, 1));
    QString reply = kNoFindPendingOrderForThisCustomer.toString();
    // Empty also when there is no database, so that case gets the same reply as a customer without
    // pending quantity.
    if (!lines.empty()) {
        const CustomerTotal total = customerTotal(lines);
        reply = totalValueReply(total.value, total.quantity);
    }
    co_await net::standardReplyLoop(connection, reply);
}

QCoro::Task<> SendTotalPendingQtyForItem(ConnectionPtr connection, QString request)
{
    const std::vector<PendingLine> lines =
        co_await linesWithQuantity(connection, QStringLiteral("ItemCode"), requestField(request, 1));
    // customerTotal serves the item's lines too; only its quantity is used.
    const QString reply =
        lines.empty() ? kNoFindPendingOrderForThisItem.toString() : totalQtyReply(customerTotal(lines).quantity);
    co_await net::standardReplyLoop(connection, reply);
}

} // namespace cc::orders
