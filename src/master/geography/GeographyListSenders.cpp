#include "master/geography/GeographyListSenders.h"

#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "master/geography/GeographyRecords.h"
#include "master/geography/OutletPositionTable.h"
#include "master/geography/SubRouteCustomerTable.h"
#include "net/Delivery.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/text/Padding.h"

#include <QDebug>

#include <cmath>
#include <exception>
#include <optional>
#include <vector>

namespace cc::master::geography {

using namespace cc::net;
using cc::schema::GeographyLevel;

namespace {

constexpr int kTurboBatch = 100;    // records of a turbo batch
constexpr int kAtOnceBatch = 50;    // the batch counter of the all-at-once list

void report(const Connection &connection, const char *sender, const QString &reason)
{
    qWarning().noquote() << QStringLiteral("client-module connection %1: %2 failed: %3")
                                .arg(connection.slot())
                                .arg(QLatin1String(sender), reason);
}

QString numberField(int number)
{
    return cc::text::padRight(QString::number(number), 20);
}

// The rows of the list; nothing when they cannot be read (reported).
std::optional<std::vector<GeographyRow>> listRows(engine::Database &db, const GeographyListRequest &request,
                                                  const Connection &connection, const char *sender)
{
    try {
        return geographyList(db, geographyTableName(schema::geographyLayout(request.level)), selectionOf(request));
    } catch (const std::exception &error) {
        report(connection, sender, QString::fromLocal8Bit(error.what()));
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

// Every sub-route's parent row, 49 in the first batch and 50 in every later
// one, then the rest behind the end marker, which waits for the client's
// completion text. False when the sub-routes cannot be read or the client stopped.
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
        report(*connection, sender, QString::fromLocal8Bit(error.what()));
        connection->setFlag(WaitFlag::List, FlagValue::Closed);
        co_return false;
    }
    QString batch;
    int number = 0;
    int counter = 0;
    for (const GeographyRow &row : rows) {
        ++number;
        if (++counter == kAtOnceBatch) {
            counter = 0;
            const QString message = kSendingGeoGraphyAtOnceInProgress.toString() + numberField(number) + batch;
            batch.clear();
            const int answer = co_await acknowledgedSend(connection, message, Watchdog::Find, WaitFlag::List);
            if (answer == FlagValue::Closed)
                co_return false;
        }
        batch += subRouteParentRow(row);
    }
    const QString end = kSendingAllGeoGraphicListAtOnce.toString() + batch;
    co_await acknowledgedSend(connection, end, Watchdog::Find, WaitFlag::AllAtOnce);
    co_return true;
}

QCoro::Task<db::DatabasePtr> listDatabase(ConnectionPtr connection, const char *sender)
{
    db::DatabasePtr database;
    try {
        database = co_await db::slotDatabase(*connection, db::OpenFileCustomerOnline, &db::SlotDatabases::DepoDatabase);
    } catch (const std::exception &error) {
        report(*connection, sender, QString::fromLocal8Bit(error.what()));
    }
    co_return database;
}

} // namespace

QCoro::Task<> SendGeographyList(ConnectionPtr connection, GeographyListRequest request)
{
    const char *sender = "SendGeographyList";
    const db::DatabasePtr database = co_await listDatabase(connection, sender);
    std::optional<std::vector<GeographyRow>> rows;
    if (database)
        rows = listRows(*database, request, *connection, sender);
    if (rows) {
        bool first = true;
        for (const GeographyRow &row : *rows) {
            const QString message =
                QLatin1Char(first ? '1' : '0') + kSendingArea.toString() + geographyListRecord(row);
            const int answer = co_await acknowledgedSend(connection, message, Watchdog::ListRecord, WaitFlag::List);
            if (answer == FlagValue::Closed)
                co_return;  // a stop: no end message
            first = false;
        }
    }
    const QString end = kSendingAreaFinished.toString();
    co_await standardReplyLoop(connection, end, Watchdog::Find);
}

QCoro::Task<> SendGeographyListTurbo(ConnectionPtr connection, GeographyListRequest request)
{
    const char *sender = "SendGeographyListTurbo";
    const db::DatabasePtr database = co_await listDatabase(connection, sender);
    if (database && request.allAtOnce) {
        const bool sent = co_await SendAllSubRoutesAtOnce(connection, database);
        if (!sent && connection->flag(WaitFlag::List) == FlagValue::Closed)
            co_return;
    }
    std::optional<std::vector<GeographyRow>> rows;
    if (database)
        rows = listRows(*database, request, *connection, sender);
    QString batch;
    if (rows) {
        int counter = 0;
        for (std::size_t i = 0; i < rows->size(); ++i) {
            if (++counter == kTurboBatch + 1) {
                counter = 1;
                const QString message = kSendingGeoGraphyInProgress.toString() + numberField(int(i) + 1) + batch;
                batch.clear();
                const int answer = co_await acknowledgedSend(connection, message, Watchdog::Find, WaitFlag::List);
                if (answer == FlagValue::Closed)
                    co_return;
            }
            batch += turboRecord(*database, request.level, (*rows)[i]);
        }
    }
    const QString end = kSendingAreaTurboFinished.toString() + batch;
    co_await standardReplyLoop(connection, end, Watchdog::Find);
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
