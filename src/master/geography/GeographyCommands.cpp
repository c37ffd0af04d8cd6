#include "master/geography/GeographyCommands.h"

#include "clientsvc/ClientModuleDispatch.h"
#include "clientsvc/ClientModuleRecord.h"
#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "db/WriteRequest.h"
#include "master/MasterRequests.h"
#include "master/geography/AccessDateTable.h"
#include "master/geography/GeographyFind.h"
#include "master/geography/GeographyRecords.h"
#include "master/geography/GeographyTable.h"
#include "master/geography/OutletPositionTable.h"
#include "master/geography/SalesmanChange.h"
#include "master/outlets/CountedRowsTable.h"
#include "master/outlets/NodeMoveCounters.h"
#include "master/outlets/OutletCountingRule.h"
#include "net/Delivery.h"
#include "net/DispatchTable.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/WriteStep.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "schema/TableNames.h"

#include <QDebug>

#include <algorithm>
#include <exception>
#include <optional>

namespace cc::master::geography {

using namespace cc::net;
using cc::schema::AccessDate;

namespace {

constexpr int kTableNameWidth = 30;
// The save's failure reply, behind "@@ERRORADDGeography@@".
const QString kRecordNotSaved = QStringLiteral("The record could not be saved.");

void report(const Connection &connection, QStringView command, const QString &reason)
{
    qWarning().noquote() << QStringLiteral("client-module connection %1: %2 failed: %3")
                                .arg(connection.slot())
                                .arg(DispatchTable::commandName(command), reason);
}

QString errorReply(QStringView command, const QString &message)
{
    return DispatchTable::errorReply(command, message);
}

// The current database of the connection's slot, as the geography opener
// opens it; nothing when it cannot be opened (reported, and with `refuse` the
// command's error reply sent).
QCoro::Task<db::DatabasePtr> geographyDatabase(ConnectionPtr connection, QStringView command, bool refuse = false)
{
    db::DatabasePtr database;
    try {
        database = co_await db::slotDatabase(*connection, db::OpenFileGeoGraphyOnline, &db::SlotDatabases::DepoDatabase);
    } catch (const std::exception &error) {
        report(*connection, command, QString::fromLocal8Bit(error.what()));
    }
    if (!database && refuse) {
        const QString reply = errorReply(command, QStringLiteral("The database is not open."));
        co_await standardReplyLoop(connection, reply);
    }
    co_return database;
}

QString deleteCancelledReply(double open)
{
    return kDELETEGeographyCancelled.toString() + cc::text::strTrimmed(open, cc::text::Precision::Single);
}

} // namespace

QCoro::Task<> FINDGeography(ConnectionPtr connection, QString text)
{
    const QString key = cc::text::trimBlanks(cc::text::readLengthKey(text, 19).key);
    try {
        co_await FindGeographyRecord(connection, key);
    } catch (const std::exception &error) {
        report(*connection, clientsvc::kFINDGeography, QString::fromLocal8Bit(error.what()));
    }
    const QString reply = kFindGeographyReply.toString() + connection->resultText;
    co_await singleSend(connection, reply);
    connection->resultText.clear();
    connection->currentText.clear();
}

QCoro::Task<> ADDGeography(ConnectionPtr connection, QString text, GeographyServices services)
{
    const QStringView command = clientsvc::kADDGeography;
    const QString tableName =
        cc::text::trimBlanks(cc::text::fieldAt(text, command.size() + 1, kTableNameWidth));
    connection->state<clientsvc::ClientModuleRecord>().currentTableName = tableName;
    const SavedGeography saved = readGeographyRecord(QStringView(text).mid(command.size() + kTableNameWidth));

    const schema::TableLayout *level = schema::geographyTableNamed(tableName);
    if (!level) {
        const QString reply = errorReply(command, QStringLiteral("Not a geography table."));
        co_await standardReplyLoop(connection, reply);
        co_return;
    }
    // Only a save naming the sub-route table exactly rolls its figure up; any
    // save naming a sub-route table hands its customers over.
    const bool rollUp = tableName == kSubRouteTable;
    const bool subRouteTable = tableName.mid(16, 8) == QLatin1String("SubRoute");
    const db::DatabasePtr database = co_await geographyDatabase(connection, command, true);
    if (!database)
        co_return;

    const QString stamp = accessStamp(services.workingDate());
    SavedOutcome outcome;
    const QString stepName = QStringLiteral("ADDGeography");
    // A sub-route saved under another chain (or saved for the first time)
    // takes the counts of its rows with it, in the same step.
    const bool subRouteLevel = level == &schema::geographyLayout(schema::GeographyLevel::SubRoute);
    // A new code that cannot name a node's tables would make a node that
    // keeps no counters, a salesman's code that cannot name his counter
    // tables would take his customers' counts off and count them nowhere,
    // and a code with a tab or a blank at either end would count in the
    // tables of the code without them: nothing is stored. A code the row
    // already holds is saved again as it stands, so that a row an earlier
    // version stored can still be renamed and moved.
    const SaveCheck check = [&](const std::optional<GeographyRow> &stored) {
        return refusedCodeField(saved.row, stored, subRouteTable);
    };
    // The sub-route's customers are handed to its new salesman inside the
    // save's step, so that the save and the hand-over are stored together or
    // not at all: a save stored alone would name the new salesman while his
    // customers stay with the old one, and no later save of the same salesman
    // would hand them over. A hand-over that fails fails the save.
    const std::function<void()> writes = [&] {
        const QString previousChain = subRouteLevel ? outlets::subRouteChainOf(*database, saved.row.code) : QString();
        outcome = saveGeography(*database, *level, saved, rollUp, check);
        if (outcome.refusedField)
            return;
        if (subRouteLevel)
            outlets::followSubRouteChain(*database, saved.row.code, previousChain);
        stampAccessDate(*database, AccessDate::Geography, stamp);
        if (subRouteTable) {
            const SalesmanChange change{saved.row.code, outcome.previousSalesman,
                                        cc::text::trimBlanks(saved.row.handleBySalesman)};
            ReassignSubRouteCustomers(*database, change);
        }
    };
    std::optional<QString> failure = co_await storeWrites(stepName, writes);
    if (!failure && outcome.refusedField)
        failure = QStringLiteral("the code in %1 can name no table of its own").arg(*outcome.refusedField);
    if (failure) {
        report(*connection, command, *failure);
        const QString reply = errorReply(command, kRecordNotSaved);
        co_await standardReplyLoop(connection, reply);
        connection->currentText.clear();
        co_return;
    }

    std::array<int, 5> &figures = connection->state<GeographySaveFigures>().potentials;
    for (std::size_t i = 0; i < outcome.ancestors.size(); ++i)
        if (outcome.ancestors[i])
            figures[i] = *outcome.ancestors[i];
    if (outcome.subRoute)
        figures[4] = *outcome.subRoute;
    const QString reply = geographySavedReply(outcome.rowCount, figures);
    co_await standardReplyLoop(connection, reply);
    connection->currentText.clear();
}

QCoro::Task<> DELETEGeography(ConnectionPtr connection, QString text, GeographyServices services)
{
    const QStringView command = clientsvc::kDELETEGeography;
    const DeleteRequest request = readDeleteRequest(text);
    // Only a blank code is refused: a node whose code names no table (an
    // earlier version stored such codes) has no counter, and the rows that
    // stand under it decide alone.
    if (request.nodeCode.isEmpty()) {
        const QString reply = errorReply(command, QStringLiteral("No node of that code can be deleted."));
        co_await standardReplyLoop(connection, reply);
        co_return;
    }
    const db::DatabasePtr database = co_await geographyDatabase(connection, command, true);
    if (!database)
        co_return;

    // The open outlets of the node, in the outlet-position table of the level
    // the digit names (the level name sent is not trusted with it), and the
    // customers and division rows under it, whatever their outlet type: the
    // counters hold only the rows of registered types and may have drifted,
    // so the larger figure stands. The rows and the Under columns are read
    // as the counters read them: a customer of " SR3" is one of SR3's, a
    // sub-route under " A1" stands under A1. A table that the rows of another
    // code count in too (one that differs from the node's by a tab at either
    // end, which the table's name drops) holds more than the node's
    // outlets: then the rows under the node decide alone.
    const schema::TableLayout *level = geographyLevel(request.level);
    const auto geographyLevel_ = schema::GeographyLevel(request.level);
    if (level) {
        std::optional<double> open;
        bool counted = true;
        try {
            open = openOutletTotal(*database, outletPositionTableName(outletLevelOf(geographyLevel_), request.nodeCode));
            const int held = outlets::countRowsUnderNode(*database, geographyLevel_, request.nodeCode);
            if (open && *open > held
                && outlets::countRowsOfTableSharersUnderNode(*database, geographyLevel_, request.nodeCode) > 0)
                open = double(held);
            if (held)
                open = std::max(open.value_or(0), double(held));
        } catch (const std::exception &error) {
            report(*connection, command, QString::fromLocal8Bit(error.what()));
            counted = false;
        }
        if (!counted) {
            // Only a missing table lets the delete go on.
            co_await standardReplyLoop(connection,
                                       errorReply(command, QStringLiteral("The open outlets could not be counted.")));
            co_return;
        }
        if (open && *open > 0) {
            co_await standardReplyLoop(connection, deleteCancelledReply(*open));
            co_return;
        }
    }

    const QString stamp = accessStamp(services.workingDate());
    const QString stepName = QStringLiteral("DELETEGeography");
    // The rows are counted again in the delete's own step: a customer saved
    // under the node since the check still keeps it.
    int heldNow = 0;
    const std::function<void()> writes = [&] {
        if (level) {
            heldNow = outlets::countRowsUnderNode(*database, geographyLevel_, request.nodeCode);
            if (heldNow > 0)
                return;
            deleteGeography(*database, *level, request.nodeCode);
            deleteGeographyUnder(*database, geographyLevel_, request.nodeCode);
        }
        stampAccessDate(*database, AccessDate::Geography, stamp);
    };
    const std::optional<QString> failure = co_await storeWrites(stepName, writes);
    if (failure)
        report(*connection, command, *failure);
    const QString reply = failure       ? errorReply(command, QStringLiteral("The node could not be deleted."))
                          : heldNow > 0 ? deleteCancelledReply(heldNow)
                                        : kDELETEGeographyDONE.toString();
    co_await standardReplyLoop(connection, reply);
}

QCoro::Task<> SendGeographyLastUpdate(ConnectionPtr connection, GeographyServices services)
{
    const QStringView command = clientsvc::kGeographicList_Request;
    QString value = QString(20, QLatin1Char(' '));
    const db::DatabasePtr database = co_await geographyDatabase(connection, command);
    if (database) {
        const QString table = accessDateTableName(AccessDate::Geography);
        std::optional<QString> stored;
        try {
            stored = firstLastUpdate(*database, table);
        } catch (const std::exception &error) {
            report(*connection, command, QString::fromLocal8Bit(error.what()));
            stored = QString();
        }
        if (!stored) {
            // The first question: the table is made with this moment's stamp.
            const QString stamp = accessStamp(services.workingDate());
            const QString stepName = QStringLiteral("GeographicList-Request");
            const std::function<void()> writes = [&] { stampAccessDate(*database, AccessDate::Geography, stamp); };
            const std::optional<QString> failure = co_await storeWrites(stepName, writes);
            if (failure)
                report(*connection, command, *failure);
            else
                value = stamp;
        } else if (!stored->isEmpty()) {
            value = *stored;
        }
    }
    const QString reply = kGeographyLastUpdateIs.toString() + value;
    co_await standardReplyLoop(connection, reply);
}

QCoro::Task<> SendFileDateTime(ConnectionPtr connection, QString table)
{
    QString value = QStringLiteral(" ");
    try {
        const db::DatabasePtr database =
            co_await db::slotDatabase(*connection, db::OpenFileCustomerOnline, &db::SlotDatabases::DepoDatabase);
        const std::optional<QString> stored = firstLastUpdate(*database, table);
        if (stored && !cc::text::trimBlanks(*stored).isEmpty())
            value = cc::text::trimBlanks(*stored);
    } catch (const std::exception &error) {
        report(*connection, u"SendFileDateTime", QString::fromLocal8Bit(error.what()));
    }
    const QString reply = kFileDateTime.toString() + value;
    co_await singleSend(connection, reply);
}

} // namespace cc::master::geography
