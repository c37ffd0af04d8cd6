// The frame every history listing of the transaction port runs in: the year's
// history database opened for the connection, the listing's record set opened
// (its table created when really missing, a locked table tried a few times),
// one row message per row, each sent again on every watchdog interval until the
// client acknowledges it on the record flag, and the end marker by the standard
// reply loop.
//
// A listing's reads that take turns (os::TurnTaking) use the turns of its
// request: once the program's end has told them to stop, the listing sends
// nothing more, neither its end marker nor a failure, for the rows it read
// are not all there are. A lock's pause that the end cut short stops it too.
//
// A request the listing refuses (a year that is not four digits or names no
// history this server keeps or may start, a period mode that is not 0 or 1,
// ...) gets the end marker alone and touches no file. A
// listing that fails after its inputs were accepted gets the failure reply
// "@@ERROR<command>@@..." instead of the end marker. A closed connection stops
// the listing without its end marker.
//
// One listing per connection at a time: a history request arriving while one of
// this connection's listings waits is held until that listing has ended. Every
// history handler begins with
//     const ListingTurn turn = co_await takeListingTurn(connection);
//     if (!turn) co_return;   // the connection closed while held
#pragma once

#include "db/DatabaseHandles.h"
#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>
#include <QVariantList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace cc::engine {
class Database;
class DbError;
class Recordset;
}

namespace cc::os {
class TurnTaking;
}

namespace cc::reports::history {

// The constants of one listing.
struct ListingMarkers {
    QStringView command;                 // names the failure reply
    QStringView rowMarker;
    QStringView endMarker;
    bool countOnEnd = false;             // the end marker carries the number of rows
    std::chrono::milliseconds interval;  // the watchdog of each row
    // The rows are acknowledged by "@@SendingCCLogFromServerAccepted@@" and the row's
    // number: a row whose watchdog fires is sent again only while the number the
    // client echoed last is not that row's.
    bool echoed = false;
};

// What one listing reads.
struct ListingQuery {
    QString year;                 // four digits, names the history database
    QString table;                // the listing's table in it
    // Creates the table when it is missing; answers its name. Without one a
    // missing table lists no rows.
    std::function<QString(cc::engine::Database &)> create;
    QString nameBlock;            // between the row marker and the row text; empty for none
    QString sql;                  // every outside value bound to a ? mark
    QVariantList params;
    // A listing of many rows (a whole week's log): only the ids of its rows are
    // read when it opens, in the statement's order, and each row as the listing
    // reaches it, between the acknowledgements, so the open is short and no
    // statement stays open while the listing waits. A row deleted, or changed
    // so that the statement no longer selects it, before the listing reaches it
    // is passed over. False: every row is read when the listing opens.
    bool keyedRows = false;
    // The ids of the listing's rows in the statement's order, found by the
    // listing a part at a time with turns between (os::TurnTaking), where even
    // the ids of one statement would hold the server too long (a whole week's
    // log sorted by day and number); the rows are then read by id as the
    // listing reaches them, as with keyedRows. Nothing from it: the statement
    // alone, unless the turns it took were told to stop (turns.stopped()): the
    // listing then stops without its end. Empty: not used.
    std::function<QCoro::Task<std::optional<QList<qint64>>>(db::DatabasePtr, cc::os::TurnTaking &turns)> orderedIds;
    // The row text of the current row; nothing for a row the listing passes over.
    // A row that stands for several records (an order run) may move the record
    // set on; it leaves it on the last record it used.
    std::function<std::optional<QString>(cc::engine::Recordset &)> rowText;
    // The rows nested under the current row, sent after its acknowledgement with
    // the same marker and name block, each acknowledged in turn; read from the
    // listing's history database. Empty: none.
    std::function<QStringList(cc::engine::Database &, cc::engine::Recordset &)> nestedRows;
    // Told the listing's history database once runListing() has opened it, for
    // row texts that read more of it: the connection's history slot may hold
    // another file by the time a later row is made. Empty: not told.
    std::function<void(const db::DatabasePtr &)> historyOpened;
    // A listing of several queries in turn (one per customer): called once this
    // query's rows are read to their end, while its last row's acknowledgement
    // is awaited, so the next query can be opened meanwhile (openedAhead).
    // Empty: none.
    std::function<void()> lastRowSent;
};

// The rows of a query opened, and its first row read, while the listing before
// it awaited an acknowledgement (see ListingQuery::lastRowSent).
struct OpenedAhead {
    std::shared_ptr<cc::engine::Recordset> rows; // null: none opened, the listing opens its own
    QString firstRow;                            // the text of its first row
};

// `query`'s rows opened with no wait and its first row read: rows null when
// either fails with a database error (the listing then opens them itself, as
// without reading ahead, and reports what fails) or when the query lists no
// row (`listsNone`). Any other failure is thrown.
OpenedAhead openAhead(cc::engine::Database &history, const ListingQuery &query, bool &listsNone);

// Held while another listing of the connection runs; the turn lasts while the
// answer is held. Empty when the connection closed meanwhile.
using ListingTurn = std::shared_ptr<void>;
QCoro::Task<ListingTurn> takeListingTurn(net::ConnectionPtr connection);

// The whole listing, run inside the caller's turn (the count of an end marker is
// the number of rows sent); ends when the end marker has gone out, the connection closed,
// the failure reply was sent or the program's end stopped it.
QCoro::Task<> runListing(net::ConnectionPtr connection, ListingMarkers markers, ListingQuery query);

// The connection's current database; null when it does not open (its opener
// has shown its box).
QCoro::Task<db::DatabasePtr> openListingCurrent(net::ConnectionPtr connection);

// The connection's history database of `year` (four digits), created empty when
// missing. Throws db::DatabaseOpenError.
db::DatabasePtr openListingHistory(net::Connection &connection, const QString &year);

// How the rows of one record set went.
struct RowsSent {
    bool stopped = false;  // the connection closed, or the program's end stopped the reads: no end marker
    int rows = 0;          // rows sent, nested ones included
};

// The rows of `query` on `history` (the table created when missing, a locked one
// tried a few times), numbered on from `rowsBefore` for the echo rule. A failure
// to read a row (cc::engine::DbError, or any other) is thrown once the row before
// it has been acknowledged, as if the row were read only then. `turns`: the
// request's, which its reads take turns from; told to stop, the rows end
// stopped. `ahead`: its rows opened already (openAhead).
QCoro::Task<RowsSent> sendListingRows(net::ConnectionPtr connection, ListingMarkers markers, db::DatabasePtr history,
                                      ListingQuery query, int rowsBefore, cc::os::TurnTaking &turns,
                                      OpenedAhead ahead = OpenedAhead());

// The end marker (or another closing text) by the standard reply loop.
QCoro::Task<> closeListing(net::ConnectionPtr connection, QString text);

// The failure reply of a listing whose table could not be read.
QString readFailure(const cc::engine::DbError &error);

// A record-card listing: the outlet looked up among the customers first (the
// current database opened for the connection); "@@NoFindCustomers@@" alone when it
// is not one or that database does not open (its opener showed its box), whatever
// else the request holds. A customer's request the handler refused (no `query`: a
// year the server neither keeps nor may start, a filter the card does not have)
// gets the end marker alone and touches no history file; else the listing runs
// with the customer's name between row marker and row text.
QCoro::Task<> runOutletListing(net::ConnectionPtr connection, ListingMarkers markers, QString outletCode,
                               std::optional<ListingQuery> query);

// A refused request: the end marker alone ("0" behind it where it carries a count).
QCoro::Task<> refuseListing(net::ConnectionPtr connection, ListingMarkers markers);

// The text of the end marker for `rows` rows.
QString endMarkerText(const ListingMarkers &markers, int rows);

// "@@ERROR<command without its @@>@@" and the reason.
QString failureReply(QStringView command, const QString &reason);

// True for a year the listings accept: four digits naming an existing history
// file, or the working year or a year next to it (db::isServedHistoryYear). Any
// other year lists nothing and makes no file.
bool isListingYear(QStringView year, const QDate &workingDate);
// True when the text is `count` digits.
bool isDigits(QStringView text, int count);

} // namespace cc::reports::history
