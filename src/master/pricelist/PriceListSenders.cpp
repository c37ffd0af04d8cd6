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

enum class TypeList { PriceTypes, PriceTypePrelude, OutletTypes };

enum class ListEnd {
    Closed,   // the closing message went out
    Stopped,  // the client stopped the list (or the connection ended)
    NotSent,  // the database could not be opened: nothing was sent
};

QCoro::Task<db::DatabasePtr> listDatabase(Connection &connection)
{
    return db::slotDatabase(connection, db::OpenFileOutletTypeOnline, &db::SlotDatabases::DepoPriceListDatabase);
}

// `SendPriceTypes` (plain and prelude) and `SendAllOutletTypes`. A table that is
// missing or cannot be read lists no rows.
QCoro::Task<ListEnd> sendTypeList(ConnectionPtr connection, TypeList list)
{
    const bool outlets = list == TypeList::OutletTypes;
    const schema::TableLayout &layout =
        schema::codeTableLayout(outlets ? schema::CodeTable::OutletType : schema::CodeTable::PriceType);
    const QStringView header = list == TypeList::PriceTypePrelude ? kPriceListRecordMarker
                               : outlets                          ? kOutletTypeRecordMarker
                                                                  : kPriceTypeRecordMarker;
    std::vector<CodeRow> rows;
    try {
        const db::DatabasePtr database = co_await listDatabase(*connection);
        try {
            rows = outlets ? codeRowsByCode(*database, layout) : codeRowsInStoredOrder(*database, layout);
        } catch (const std::exception &error) {
            reportFailure(connection->slot(), header, QString::fromLocal8Bit(error.what()));
        }
    } catch (const std::exception &error) {
        reportFailure(connection->slot(), header, QString::fromLocal8Bit(error.what()));
        connection->setFlag(WaitFlag::List, FlagValue::Closed);
        co_return ListEnd::NotSent;
    }

    QString closing;
    switch (list) {
    case TypeList::PriceTypePrelude: closing = kPriceListStartHere.toString(); break;
    case TypeList::PriceTypes: closing = kPriceTypeFinished.toString() + text::strTrimmed(double(rows.size())); break;
    case TypeList::OutletTypes: closing = kOutletTypeFinished.toString() + text::strTrimmed(double(rows.size())); break;
    }
    RecordList how;
    how.wait = {WaitFlag::List, Watchdog::ListRecord};
    how.endMarker = closing;
    how.endsAfterStop = outlets;  // the outlet types end with their marker also after a stop
    const RecordAt recordAt = [&rows, header](qsizetype index, bool first) {
        return codeTypeRecord(rows[std::size_t(index)], header, first);
    };
    const ListOutcome sent = co_await sendRecordList(connection, qsizetype(rows.size()), recordAt, how);
    if (sent.stopped && !outlets)
        co_return ListEnd::Stopped;
    co_return ListEnd::Closed;
}

// --- The price-list downloads ---------------------------------------------------

struct Download {
    QString prefix;                       // as requested, trimmed
    std::optional<QString> principalCode; // the by-principal download
};

QCoro::Task<> download(ConnectionPtr connection, Download request)
{
    // The price types first; a stop among them ends only them.
    const ListEnd prelude = co_await sendTypeList(connection, TypeList::PriceTypePrelude);
    if (prelude == ListEnd::NotSent)
        co_return;

    const bool everything = request.prefix.isEmpty() || request.prefix == u"*";
    const QString prefix = everything ? QString() : request.prefix;
    const bool capped = !everything && !request.principalCode;
    const bool byPrincipal = request.principalCode.has_value();
    int tableRows = 0;
    std::vector<PriceItem> items;
    try {
        const db::DatabasePtr database = co_await listDatabase(*connection);
        try {
            tableRows = priceListRowCount(*database);
            items = priceListItems(*database, prefix, request.principalCode);
        } catch (const std::exception &error) {
            reportFailure(connection->slot(), kGetAllPriceList, QString::fromLocal8Bit(error.what()));
        }
    } catch (const std::exception &error) {
        reportFailure(connection->slot(), kGetAllPriceList, QString::fromLocal8Bit(error.what()));
    }

    // A real prefix serves look-ups by code: the first items only.
    const qsizetype count = capped ? std::min<qsizetype>(qsizetype(items.size()), kPrefixDownloadCap)
                                   : qsizetype(items.size());
    RecordList how;
    how.wait = {WaitFlag::List, Watchdog::ListRecord};
    how.endMarker = kPriceListFinished.toString() + text::strTrimmed(double(tableRows));
    how.endsAfterStop = true;
    const RecordAt recordAt = [&items, byPrincipal](qsizetype index, bool first) {
        return downloadMessage(items[std::size_t(index)], first, byPrincipal);
    };
    co_await sendRecordList(connection, count, recordAt, how);
}

} // namespace

QCoro::Task<> GetAllPriceType(ConnectionPtr connection, QString)
{
    connection->currentText.clear();
    co_await sendTypeList(connection, TypeList::PriceTypes);
}

QCoro::Task<> GetAllOutletType(ConnectionPtr connection, QString)
{
    connection->currentText.clear();
    co_await sendTypeList(connection, TypeList::OutletTypes);
}

QCoro::Task<> GetAllPriceList(ConnectionPtr connection, QString text)
{
    connection->currentText.clear();
    Download request{text::trimBlanks(QStringView(text).mid(kGetAllPriceList.size())), std::nullopt};
    co_await download(connection, request);
}

QCoro::Task<> GetAllPriceListByPrincipal(ConnectionPtr connection, QString text)
{
    connection->currentText.clear();
    const QStringView rest = QStringView(text).mid(kGetAllPriceListByPrincipal.size());
    Download request{text::trimBlanks(rest.left(20)), text::trimBlanks(text::fieldAt(rest, 21, 20))};
    co_await download(connection, request);
}

} // namespace cc::master::pricelist
