/*
 * Sends the price types, outlet types and price list to a client, one record per message. Each
 * command handler turns its text into a request and hands it to one of two shared senders. These
 * read all rows into memory first, then give sendRecordList a function that builds the record for
 * an index, along with the end marker and the stop rule. A price-list download runs a code-type
 * list first and uses its result to decide whether to open the database at all.
 */
#include "master/pricelist/PriceListSenders.h"

#include "clientsvc/ClientModuleDispatch.h"
#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "master/pricelist/CodeTypeTable.h"
#include "master/pricelist/PriceListRecords.h"
#include "master/pricelist/PriceListTable.h"
#include "master/pricelist/StoredStep.h"
#include "net/RecordMessage.h"
#include "platform/engine/Database.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "schema/Layouts.h"

#include <algorithm>
#include <exception>
#include <optional>

namespace cc::master::pricelist {

using namespace cc::net;
using namespace cc::clientsvc;

namespace {

// --- The code-type lists -------------------------------------------------------

QCoro::Task<db::DatabasePtr> listDatabase(Connection &connection)
{
    // The code-type lists and the price list itself go through this one opener and slot.
    return db::slotDatabase(connection, db::OpenFileOutletTypeOnline, &db::SlotDatabases::DepoPriceListDatabase);
}

} // namespace

QCoro::Task<ListEnd> sendCodeTypeList(ConnectionPtr connection, TypeListSpec list)
{
    const schema::TableLayout &layout = schema::codeTableLayout(list.table);
    const QStringView header = list.marker;
    std::vector<CodeRow> rows;
    // Two failures are kept apart. If the database does not open, the outer handler ends the
    // function; if only the reading fails, the inner one reports it and the list goes on with no
    // rows, so the client still gets its closing message.
    try {
        const db::DatabasePtr database = co_await listDatabase(*connection);
        try {
            rows = list.byCode ? codeRowsByCode(*database, layout) : codeRowsInStoredOrder(*database, layout);
        } catch (const std::exception &error) {
            reportFailure(*connection, header, QString::fromLocal8Bit(error.what()));
        }
    } catch (const std::exception &error) {
        reportFailure(*connection, header, QString::fromLocal8Bit(error.what()));
        // sendRecordList, which waits on this flag, is not reached on this path, so the flag is
        // closed here.
        connection->setFlag(WaitFlag::List, FlagValue::Closed);
        co_return ListEnd::NotSent;
    }

    RecordList how;
    how.wait = {WaitFlag::List, Watchdog::ListRecord};
    // The count is that of the rows read, not of those sent. After a stop at the third of 12 rows,
    // a list that ends after a stop still closes with 12.
    how.endMarker = list.countFollows ? list.closing.toString() + text::strTrimmed(double(rows.size()))
                                      : list.closing.toString();
    how.endsAfterStop = list.endsAfterStop;
    // Holds rows by reference. They live in this coroutine's frame, which lasts until the co_await
    // below is done, so the send must not be detached from it.
    const RecordAt recordAt = [&rows, header](qsizetype index, bool first) {
        return codeTypeRecord(rows[std::size_t(index)], header, first);
    };
    const ListOutcome sent = co_await sendRecordList(connection, qsizetype(rows.size()), recordAt, how);
    // A stopped list that still sent its closing message counts as Closed; Stopped is returned
    // only when that message was left out.
    if (sent.stopped && !list.endsAfterStop)
        co_return ListEnd::Stopped;
    co_return ListEnd::Closed;
}

// --- The price-list downloads ---------------------------------------------------

QCoro::Task<> sendPriceListDownload(ConnectionPtr connection, PriceListDownload request)
{
    // The price types first; a stop among them ends only them. When the
    // database did not open for them it is not tried again: the list ends at
    // once with the end marker and a count of 0.
    const ListEnd prelude = co_await sendCodeTypeList(connection, request.prelude);
    // A stopped prelude still counts as opened, so the items follow it.
    const bool opened = prelude != ListEnd::NotSent;

    // Both "*" and nothing mean the whole list and become an empty prefix, since the query adds
    // the wildcard itself.
    const bool everything = request.prefix.isEmpty() || request.prefix == u"*";
    const QString prefix = everything ? QString() : request.prefix;
    // The cap needs a real prefix and no principal. "AB" alone sends 25 items at most; "AB" with a
    // principal sends every match.
    const bool capped = request.capPrefix && !everything && !request.principalCode;
    const bool byPrincipal = request.principalCode.has_value();
    const schema::TableLayout &layout = *request.table;
    int tableRows = 0;
    std::vector<PriceItem> items;
    if (opened) {
        try {
            const db::DatabasePtr database = co_await listDatabase(*connection);
            try {
                // Counts the whole table, not the selection, because the end message reports the
                // table's size.
                tableRows = priceListRowCount(*database, layout);
                items = priceListItems(*database, prefix, request.principalCode, layout);
            } catch (const std::exception &error) {
                reportFailure(*connection, request.itemMarker, QString::fromLocal8Bit(error.what()));
            }
        } catch (const std::exception &error) {
            reportFailure(*connection, request.itemMarker, QString::fromLocal8Bit(error.what()));
        }
    }

    // A real prefix serves look-ups by code: the first items only.
    const qsizetype count = capped ? std::min<qsizetype>(qsizetype(items.size()), kPrefixDownloadCap)
                                   : qsizetype(items.size());
    RecordList how;
    how.wait = {WaitFlag::List, Watchdog::ListRecord};
    // With 1200 rows in the table and 40 matches for a capped prefix, 25 items go out and the end
    // message says 1200.
    how.endMarker = request.finished.toString() + text::strTrimmed(double(tableRows));
    how.endsAfterStop = true;
    const bool userIdWhenPresent = request.userIdWhenPresent;
    const QStringView marker = request.itemMarker;
    const RecordAt recordAt = [&items, byPrincipal, userIdWhenPresent, marker](qsizetype index, bool first) {
        const PriceItem &item = items[std::size_t(index)];
        // Decided row by row when userIdWhenPresent is set, so records of one download can differ
        // in length; otherwise the kind of request decides for all of them.
        const bool withUser = userIdWhenPresent ? !item.userId.trimmed().isEmpty() : byPrincipal;
        return downloadMessage(item, first, withUser, marker);
    };
    co_await sendRecordList(connection, count, recordAt, how);
}

namespace {

PriceListDownload ordinaryDownload(QString prefix, std::optional<QString> principalCode)
{
    // The values follow the member order of PriceListDownload, so a member added in the middle
    // shifts them. The price types go out under the item marker here and close without a count,
    // also skipping the closing text after a stop. The last two values turn the prefix cap on and
    // the per-row UserID off.
    return {&schema::priceListLayout(),
            {schema::CodeTable::PriceType, false, kPriceListRecordMarker, kPriceListStartHere, false, false},
            kPriceListRecordMarker,
            kPriceListFinished,
            std::move(prefix),
            std::move(principalCode),
            true,
            false};
}

} // namespace

QCoro::Task<> GetAllPriceType(ConnectionPtr connection, QString)
{
    // The handler has the text as its own by-value parameter, so clearing the connection's copy
    // does not affect it. The other handlers rely on this when they cut their arguments out of it
    // afterwards.
    connection->currentText.clear();
    const TypeListSpec list{schema::CodeTable::PriceType, false, kPriceTypeRecordMarker, kPriceTypeFinished,
                            true, false};
    co_await sendCodeTypeList(connection, list);
}

QCoro::Task<> GetAllOutletType(ConnectionPtr connection, QString)
{
    connection->currentText.clear();
    const TypeListSpec list{schema::CodeTable::OutletType, true, kOutletTypeRecordMarker, kOutletTypeFinished,
                            true, true};
    co_await sendCodeTypeList(connection, list);
}

QCoro::Task<> GetAllPriceList(ConnectionPtr connection, QString text)
{
    connection->currentText.clear();
    co_await sendPriceListDownload(
        connection, ordinaryDownload(text::trimBlanks(QStringView(text).mid(kGetAllPriceList.size())), std::nullopt));
}

QCoro::Task<> GetAllPriceListByPrincipal(ConnectionPtr connection, QString text)
{
    connection->currentText.clear();
    // Behind the command, characters 1-20 are the prefix and 21-40 the principal. A blank
    // principal still counts as given: the query then looks for an empty PrincipalCode instead of
    // dropping the condition.
    const QStringView rest = QStringView(text).mid(kGetAllPriceListByPrincipal.size());
    co_await sendPriceListDownload(
        connection, ordinaryDownload(text::trimBlanks(rest.left(20)), text::trimBlanks(text::fieldAt(rest, 21, 20))));
}

} // namespace cc::master::pricelist
