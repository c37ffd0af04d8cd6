#include "master/geography/GeographyListSenders.h"

#include "master/geography/GeographyRecords.h"
#include "master/geography/OutletPositionTable.h"
#include "master/geography/SenderDatabase.h"
#include "master/geography/SubRouteCustomerTable.h"
#include "net/RecordMessage.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/text/Padding.h"

#include <cmath>
#include <exception>
#include <optional>
#include <vector>

namespace cc::master::geography {

using namespace cc::net;
using cc::schema::GeographyLevel;

namespace {

// Turbo batches: exactly 100 records, numbered by the record after them (101,
// 201, ...). All at once: 49 rows first, then 50 (numbered 50, 100, ...).
constexpr net::BatchRule kTurboBatches{101, 1};
constexpr net::BatchRule kAtOnceBatches{50, 0};

// The rows of the list; nothing when they cannot be read (reported).
std::optional<std::vector<GeographyRow>> listRows(engine::Database &db, const GeographyListRequest &request,
                                                  const Connection &connection, const char *sender)
{
    try {
        return geographyList(db, geographyTableName(schema::geographyLayout(request.level)), selectionOf(request));
    } catch (const std::exception &error) {
        reportSenderFailure(connection, sender, QString::fromLocal8Bit(error.what()));
    }
    return std::nullopt;
}

// The turbo record of a node with its open outlets and customers; a node
// without an outlet-position table counts 0 of both.
QString turboRecord(engine::Database &db, GeographyLevel level, const GeographyRow &row)
{
    const QString code = cc::text::trimBlanks(row.code);
    int open = 0;
    int customers = 0;
    try {
        const std::optional<double> total = openOutletTotal(db, outletPositionTableName(outletLevelOf(level), code));
        if (total) {
            open = int(std::nearbyint(*total));
            customers = countCustomersUnder(db, code);
        }
    } catch (const engine::DbError &) {
        // a count that cannot be read stays 0
    }
    return geographyTurboRecord(row, customers, open);
}

// Every sub-route's parent row in batches, then the rest behind
// "@@SendingAllGeoGraphicListAtOnce@@", which waits for the client's completion
// text. False only when the sub-routes cannot be read (the list flag is then
// 5); a stop by the client, or a send that fails, ends only these batches.
QCoro::Task<bool> SendAllSubRoutesAtOnce(ConnectionPtr connection, db::DatabasePtr database)
{
    const char *sender = "SendAllSubRoutesAtOnce";
    const QString table = geographyTableName(schema::geographyLayout(GeographyLevel::SubRoute));
    std::vector<GeographyRow> rows;
    try {
        if (!database->tableExists(table))
            throw engine::DbError(engine::err::InputTableNotFound, table);
        rows = geographyList(*database, table, {});
    } catch (const std::exception &error) {
        reportSenderFailure(*connection, sender, QString::fromLocal8Bit(error.what()));
        connection->setFlag(WaitFlag::List, FlagValue::Closed);
        co_return false;
    }
    const RecordWait batchWait{WaitFlag::List, Watchdog::Find};
    const std::vector<BatchCut> cuts = batchCuts(qsizetype(rows.size()), kAtOnceBatches);
    qsizetype next = 0;
    for (const BatchCut &cut : cuts) {
        QString records;
        for (qsizetype i = cut.first; i < cut.first + cut.count; ++i)
            records += subRouteParentRow(rows[std::size_t(i)]);
        const QString message = batchMessage(kSendingGeoGraphyAtOnceInProgress, cut.number, records);
        const int answer = co_await recordSend(connection, message, batchWait);
        if (answer == FlagValue::Closed)
            co_return true;
        next = cut.first + cut.count;
    }
    QString end = kSendingAllGeoGraphicListAtOnce.toString();
    for (std::size_t i = std::size_t(next); i < rows.size(); ++i)
        end += subRouteParentRow(rows[i]);
    const RecordWait completion{WaitFlag::AllAtOnce, Watchdog::Find};
    co_await recordSend(connection, end, completion);
    co_return true;
}

} // namespace

QCoro::Task<> SendGeographyList(ConnectionPtr connection, GeographyListRequest request)
{
    const char *sender = "SendGeographyList";
    const db::DatabasePtr database = co_await senderDatabase(connection, sender);
    std::optional<std::vector<GeographyRow>> rows;
    if (database)
        rows = listRows(*database, request, *connection, sender);
    std::vector<GeographyRow> list = rows ? std::move(*rows) : std::vector<GeographyRow>{};
    const RecordAt recordAt = [&list](qsizetype index, bool first) {
        return firstRecordMark(first) + kSendingArea.toString() + geographyListRecord(list[std::size_t(index)]);
    };
    RecordList how;
    how.wait = {WaitFlag::List, Watchdog::ListRecord};
    how.endMarker = kSendingAreaFinished.toString();
    how.endWatchdog = Watchdog::Find;
    how.endBecomesLastReply = false;
    co_await sendRecordList(connection, qsizetype(list.size()), recordAt, how);
}

QCoro::Task<> SendGeographyListTurbo(ConnectionPtr connection, GeographyListRequest request)
{
    const char *sender = "SendGeographyListTurbo";
    const db::DatabasePtr database = co_await senderDatabase(connection, sender);
    // The area list follows whatever the all-at-once step did, unless the
    // sub-routes could not be read at all.
    if (database && request.allAtOnce) {
        const bool readable = co_await SendAllSubRoutesAtOnce(connection, database);
        if (!readable)
            co_return;
    }
    std::optional<std::vector<GeographyRow>> rows;
    if (database)
        rows = listRows(*database, request, *connection, sender);
    QStringList records;
    if (rows)
        for (const GeographyRow &row : *rows)
            records << turboRecord(*database, request.level, row);
    BatchList how;
    how.batchMarker = kSendingGeoGraphyInProgress.toString();
    how.closingMarker = kSendingAreaTurboFinished.toString();
    how.rule = kTurboBatches;
    how.wait = {WaitFlag::List, Watchdog::Find};
    how.closingWatchdog = Watchdog::Find;
    how.closingBecomesLastReply = false;
    co_await sendBatchList(connection, records, how);
}

QCoro::Task<> GetAllGeography(ConnectionPtr connection, QString text)
{
    const std::optional<GeographyListRequest> request = readGeographyListRequest(text);
    if (!request)
        co_return;
    if (request->sender == ListSender::Turbo)
        co_await SendGeographyListTurbo(connection, *request);
    else
        co_await SendGeographyList(connection, *request);
}

} // namespace cc::master::geography
