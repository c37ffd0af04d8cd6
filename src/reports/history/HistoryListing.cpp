#include "reports/history/HistoryListing.h"

#include "db/DatabaseFiles.h"
#include "db/DatabaseHandles.h"
#include "db/HistoryYears.h"
#include "db/OpenFailure.h"
#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "net/Delivery.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/WriteStep.h"
#include "platform/os/PostedTurn.h"
#include "platform/os/TurnTaking.h"
#include "platform/text/Numbers.h"
#include "reports/history/CustomerTable.h"
#include "reports/history/RecordCardRecords.h"
#include "trnsvc/TransactionRecord.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>

namespace cc::reports::history {

namespace {

using namespace std::chrono_literals;

// A locked table is tried this many times, this far apart, before the listing fails.
constexpr int kLockedTries = 4;
constexpr auto kLockedPause = 150ms;
// How often a held request looks whether the listing before it has ended.
constexpr auto kHeldPause = 20ms;

// Whether one of the connection's listings is under way.
struct ListingState {
    bool running = false;
};

class RunningMark {
public:
    explicit RunningMark(ListingState &state) : state_(state) { state_.running = true; }
    ~RunningMark() { state_.running = false; }
    RunningMark(const RunningMark &) = delete;
    RunningMark &operator=(const RunningMark &) = delete;

private:
    ListingState &state_;
};

cc::engine::RecordsetType recordsetTypeOf(const ListingQuery &query)
{
    return query.keyedRows ? cc::engine::RecordsetType::Dynaset : cc::engine::RecordsetType::Snapshot;
}

bool isLocked(const cc::engine::DbError &error)
{
    const int n = error.number();
    return n == cc::engine::err::Locked || n == cc::engine::err::TableLockedByUser ||
           n == cc::engine::err::TableExclusivelyLocked;
}

// The open of step 3: a missing table is created (once), a locked one is tried
// again after a pause; every other failure reaches the caller. Null rows: the
// listing lists none, or, once `turns` stopped, it stops.
QCoro::Task<db::RecordsetPtr> openRows(db::DatabasePtr database, const ListingQuery &query, os::TurnTaking &turns)
{
    if (query.orderedIds) {
        std::optional<QList<qint64>> ids;
        try {
            ids = co_await query.orderedIds(database, turns);
        } catch (const cc::engine::DbError &) {
            // A missing or locked table, or any other failure: the statement's
            // own open below makes, waits for or reports it.
        }
        if (turns.stopped())
            co_return db::RecordsetPtr(); // the ids were not all found: nothing stands for the rows
        if (ids)
            co_return database->openRecordsetOfKeys(query.sql, query.params, std::move(*ids));
    }
    bool created = false;
    for (int tries = 1;; ++tries) {
        std::optional<cc::engine::DbError> failure;
        try {
            co_return database->openRecordset(query.sql, recordsetTypeOf(query), query.params);
        } catch (const cc::engine::DbError &error) {
            failure = error;
        }
        if (isLocked(*failure) && tries < kLockedTries) {
            // Only the program's end cuts the pause short, and it stops the
            // listing: no further try, and no failure reported for it.
            static_cast<void>(co_await os::pauseFor(kLockedPause));
            if (!turns.goesOn())
                co_return db::RecordsetPtr();
            continue;
        }
        const bool missing = cc::engine::isMissingTable(*failure) && !database->tableExists(query.table);
        if (missing && !query.create)
            co_return db::RecordsetPtr();
        if (!created && missing) {
            cc::engine::writeStep(QStringLiteral("CreateHistoryTable"), [&] { query.create(*database); });
            created = true;
            continue;
        }
        throw *failure;
    }
}

QCoro::Task<> sendFailure(net::ConnectionPtr connection, QStringView command, QString reason)
{
    co_await net::standardReplyLoop(connection, failureReply(command, reason));
}

// The number the client echoed last with "@@SendingCCLogFromServerAccepted@@".
int echoedRow(net::Connection &connection)
{
    const double n = cc::text::val(connection.state<trnsvc::TransactionRecord>().acknowledgedRowNumber);
    return std::isfinite(n) ? static_cast<int>(std::clamp(n, -1.0, 2147483647.0)) : -1;
}

// Waits for the acknowledgement of a row `delivery` has sent once, sending it
// again on every watchdog interval; under the echo rule a row whose number the
// client echoed last counts as acknowledged. False when the connection closed.
QCoro::Task<bool> rowAcknowledged(net::Delivery &delivery, const ListingMarkers &markers, const QString &text,
                                  int rowNumber)
{
    const net::ConnectionPtr &connection = delivery.connection();
    for (;;) {
        const int flag = co_await delivery.wait();
        if (flag != net::FlagValue::TimedOut)
            co_return flag != net::FlagValue::Closed && !connection->isClosed();
        if (markers.echoed && echoedRow(*connection) == rowNumber)
            co_return !connection->isClosed();
        if (!delivery.send(text))
            co_return false;
    }
}

// The text of the listing's next row from the record set's current record on
// (records the listing passes over are skipped); nothing at the end.
std::optional<QString> nextRowText(cc::engine::Recordset &rows, const ListingQuery &query)
{
    for (; !rows.eof(); rows.moveNext()) {
        try {
            std::optional<QString> text = query.rowText(rows);
            if (text)
                return text;
        } catch (const cc::engine::DbError &error) {
            // A row of a keyed listing deleted after it opened: passed over.
            if (error.number() != cc::engine::err::RecordDeleted)
                throw;
        }
    }
    return std::nullopt;
}

// The outlet's customer Name; nothing when it is not a customer or the current
// database does not open.
QCoro::Task<std::optional<QString>> outletCustomerName(net::ConnectionPtr connection, QString outletCode)
{
    const db::DatabasePtr current = co_await openListingCurrent(connection);
    if (!current)
        co_return std::nullopt;
    std::optional<QString> name = customerName(*current, outletCode);
    co_return name;
}

} // namespace

QString endMarkerText(const ListingMarkers &markers, int rows)
{
    QString text = markers.endMarker.toString();
    if (markers.countOnEnd)
        text += QString::number(rows);
    return text;
}

QString failureReply(QStringView command, const QString &reason)
{
    QStringView name = command;
    if (name.startsWith(u"@@"))
        name = name.mid(2);
    if (name.endsWith(u"@@"))
        name.chop(2);
    return QLatin1String("@@ERROR") + name.toString() + QLatin1String("@@") + reason;
}

bool isDigits(QStringView text, int count)
{
    if (text.size() != count)
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

bool isListingYear(QStringView year, const QDate &workingDate)
{
    return db::isServedHistoryYear(year, workingDate);
}

QCoro::Task<ListingTurn> takeListingTurn(net::ConnectionPtr connection)
{
    while (connection->state<ListingState>().running) {
        if (connection->isClosed())
            co_return ListingTurn();
        const bool goesOn = co_await os::pauseFor(kHeldPause);
        if (!goesOn)
            co_return ListingTurn();
    }
    if (connection->isClosed())
        co_return ListingTurn();
    ListingTurn turn = std::make_shared<RunningMark>(connection->state<ListingState>());
    co_return turn;
}

QCoro::Task<> refuseListing(net::ConnectionPtr connection, ListingMarkers markers)
{
    co_await net::standardReplyLoop(connection, endMarkerText(markers, 0));
}

QCoro::Task<db::DatabasePtr> openListingCurrent(net::ConnectionPtr connection)
{
    db::DatabasePtr current;
    try {
        current = co_await db::slotDatabase(*connection, db::OpenFileMasterWareHouse,
                                            &db::SlotDatabases::TrnPerformanceDatabase);
    } catch (const db::DatabaseOpenError &) {
    }
    co_return current;
}

db::DatabasePtr openListingHistory(net::Connection &connection, const QString &year)
{
    db::SlotDatabases &slot = db::slotDatabases(connection);
    db::OpenFileHistoryTRN(slot, year);
    return slot.TrnDatabase;
}

QString readFailure(const cc::engine::DbError &error)
{
    return isLocked(error) ? QStringLiteral("The history table is locked.")
                           : QStringLiteral("The history table could not be read.");
}

QCoro::Task<> closeListing(net::ConnectionPtr connection, QString text)
{
    co_await net::standardReplyLoop(connection, text);
}

OpenedAhead openAhead(cc::engine::Database &history, const ListingQuery &query, bool &listsNone)
{
    listsNone = false;
    db::RecordsetPtr rows;
    try {
        rows = history.openRecordset(query.sql, recordsetTypeOf(query), query.params);
        if (std::optional<QString> first = nextRowText(*rows, query))
            return {rows, *first};
        listsNone = true;
    } catch (const cc::engine::DbError &) {
        // left to the listing's own open, which waits for a lock, makes a
        // missing table and reports the rest in its turn
    }
    if (rows)
        rows->close();
    return {};
}

QCoro::Task<RowsSent> sendListingRows(net::ConnectionPtr connection, ListingMarkers markers, db::DatabasePtr history,
                                      ListingQuery query, int rowsBefore, os::TurnTaking &turns, OpenedAhead ahead)
{
    RowsSent sent;
    db::RecordsetPtr rows = ahead.rows;
    std::optional<QString> rowText;
    if (rows) {
        rowText = ahead.firstRow;
    } else {
        rows = co_await openRows(history, query, turns);
        sent.stopped = turns.stopped();
        if (!rows)
            co_return sent;
        rowText = nextRowText(*rows, query);
    }
    // While the client acknowledges a row, the next one is read: the rows go out
    // in the same order, each after the acknowledgement of the one before. Not
    // where nested rows follow a row; they are read at the row's own record.
    const bool readAhead = !query.nestedRows;
    while (rowText) {
        // The messages are made before the waits: a listing run meanwhile cannot change them.
        QStringList messages{markers.rowMarker.toString() + query.nameBlock + *rowText};
        rowText.reset();
        std::exception_ptr readFailed; // reported after the acknowledgement, as without the read ahead
        bool open = true;
        for (qsizetype i = 0; open && i < messages.size(); ++i) {
            ++sent.rows;
            const int rowNumber = rowsBefore + sent.rows;
            net::Delivery delivery(connection, net::WaitFlag::Record, markers.interval);
            if (!delivery.send(messages[i])) {
                open = false;
                break;
            }
            if (readAhead) {
                try {
                    rows->moveNext();
                    rowText = nextRowText(*rows, query);
                    if (!rowText && query.lastRowSent)
                        query.lastRowSent();
                } catch (...) {
                    readFailed = std::current_exception();
                }
                // The interval is the client's time to answer: the time the read
                // took does not count, or a long read would send the row again.
                delivery.restartWatchdog();
            }
            open = co_await rowAcknowledged(delivery, markers, messages[i], rowNumber);
            if (open && i == 0 && query.nestedRows) {
                const QStringList nested = query.nestedRows(*history, *rows);
                for (const QString &text : nested)
                    messages << markers.rowMarker.toString() + query.nameBlock + text;
            }
        }
        if (!open) {
            rows->close();
            sent.stopped = true;
            co_return sent;
        }
        if (readFailed)
            std::rethrow_exception(readFailed);
        if (!readAhead) {
            rows->moveNext();
            rowText = nextRowText(*rows, query);
        }
    }
    rows->close();
    co_return sent;
}

QCoro::Task<> runListing(net::ConnectionPtr connection, ListingMarkers markers, ListingQuery query)
{
    // The handlers have checked the year against the working date.
    if (!db::isHistoryYear(query.year)) {
        co_await refuseListing(connection, markers);
        co_return;
    }

    std::optional<QString> failure;
    RowsSent sent;
    os::TurnTaking turns;
    try {
        const db::DatabasePtr history = openListingHistory(*connection, query.year);
        if (query.historyOpened)
            query.historyOpened(history);
        if (markers.echoed)
            connection->state<trnsvc::TransactionRecord>().acknowledgedRowNumber.clear();
        sent = co_await sendListingRows(connection, markers, history, std::move(query), 0, turns);
    } catch (const db::DatabaseOpenError &) {
        failure = QStringLiteral("The history database could not be opened.");
    } catch (const cc::engine::DbError &error) {
        failure = readFailure(error);
    }
    if (turns.stopped())
        co_return; // the program's end stopped its reads: what they left is not the listing
    if (failure) {
        co_await sendFailure(connection, markers.command, *failure);
        co_return;
    }
    if (sent.stopped)
        co_return;
    co_await net::standardReplyLoop(connection, endMarkerText(markers, sent.rows));
}

QCoro::Task<> runOutletListing(net::ConnectionPtr connection, ListingMarkers markers, QString outletCode,
                               std::optional<ListingQuery> query)
{
    const std::optional<QString> name = co_await outletCustomerName(connection, outletCode);
    if (!name) {
        co_await net::standardReplyLoop(connection, kNoFindCustomers.toString());
        co_return;
    }
    if (!query) {
        co_await refuseListing(connection, markers);
        co_return;
    }
    query->nameBlock = nameBlock(*name);
    co_await runListing(connection, markers, std::move(*query));
}

} // namespace cc::reports::history
