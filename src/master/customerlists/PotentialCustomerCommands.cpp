/*
 * Answers a client's request for potential customers, either per item or per node of the outlet
 * hierarchy. GetPotentialCustomers reads the request and hands it to one of two coroutines, which
 * turn database rows into finished record texts. Both then pass the texts to
 * sendPotentialCustomers, which sends them in order and closes the transfer. Reading is complete
 * before sending begins, so a database failure is logged and the client receives no record at all,
 * not a partial list.
 */
#include "master/customerlists/PotentialCustomerCommands.h"

#include "clientsvc/ClientModuleDispatch.h"
#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "master/customerlists/PotentialCustomerRecords.h"
#include "master/customerlists/PotentialCustomerTable.h"
#include "master/outlets/OutletPositionCounters.h"
#include "master/outlets/OutletTypeTable.h"
#include "net/Delivery.h"
#include "platform/engine/Database.h"
#include "platform/text/Padding.h"
#include "schema/TableNames.h"

#include <QDebug>

#include <optional>
#include <vector>

namespace cc::master::customerlists {

using namespace cc::net;
using cc::schema::OutletLevel;

namespace {

void logSendFailure(const Connection &connection, const char *sender, const QString &reason)
{
    // Sender and reason go in through one arg call, so a percent sequence inside the reason is not
    // mistaken for a place marker.
    qWarning().noquote() << QStringLiteral("client-module connection %1: %2 failed: %3")
                                .arg(connection.slot())
                                .arg(QLatin1String(sender), reason);
}

// Sends the records one by one, then the end marker; no records at all: the
// no-records marker alone.
QCoro::Task<> sendPotentialCustomers(ConnectionPtr connection, std::vector<QString> records)
{
    // Reached when the tables yield no rows and also when no table could be chosen, so the client
    // sees the same answer for both.
    if (records.empty()) {
        co_await singleSend(connection, kPotentialCustomers_NoRecords.toString());
        co_return;
    }
    for (const QString &record : records) {
        // The coroutine waits here for the client's answer before it takes the next record, so
        // records never overlap. The vector was taken by value and lives in the coroutine frame,
        // which keeps the reference valid while it is suspended.
        const int answer = co_await acknowledgedSend(connection, record, Watchdog::ListRecord, WaitFlag::Customer);
        if (answer == FlagValue::Closed)
            co_return; // a stop: no end marker
    }
    co_await singleSend(connection, kPotentialCustomers_EOF.toString());
}

// The outlet-position table a level word and node code name; empty for any
// other word or a code that cannot stand in a table name.
QString levelTable(const QString &levelWord, const QString &nodeCode)
{
    // Only these words lead to a table, so a level word from the client never becomes part of a
    // table name itself.
    static const std::pair<const char *, OutletLevel> kWords[] = {
        {"SubRoute", OutletLevel::SubRoute},     {"Route", OutletLevel::Route},
        {"StockPoint", OutletLevel::StockPoint}, {"Depo", OutletLevel::Depo},
        {"Area", OutletLevel::Area},             {"Salesman", OutletLevel::Salesman},
        {"Level1", OutletLevel::Level1},         {"Level2", OutletLevel::Level2},
        {"LevelExecutive", OutletLevel::LevelExecutive}};
    for (const auto &[word, level] : kWords) {
        if (levelWord.compare(QLatin1String(word), Qt::CaseInsensitive) != 0)
            continue;
        // The executive level has a single table without a node, so a node code given with it is a
        // mismatch and yields no table.
        if (level == OutletLevel::LevelExecutive)
            return nodeCode.isEmpty() ? outlets::outletCounterTableName(level) : QString();
        // A table name cannot be bound as a parameter, so the node code is checked before it goes
        // into one. For example "route" with an acceptable code gives the Route table of that
        // node, while a code that fails the check gives an empty name.
        return cc::schema::isAcceptableNodeCode(nodeCode) ? outlets::outletCounterTableName(level, nodeCode)
                                                          : QString();
    }
    return {};
}

} // namespace

QCoro::Task<> GetPotentialCustomers(ConnectionPtr connection, QString text)
{
    // The text must still begin with the command, since exactly its length is skipped. The request
    // holds its own strings, so it does not depend on text across the awaits below.
    const PotentialCustomersRequest request =
        readPotentialCustomersRequest(QStringView(text).mid(clientsvc::kGetPotentialCustomers.size()));
    if (request.byItem)
        co_await SendPotentialCustomersByAssignedItem(connection, request.itemCode);
    else
        co_await SendOutletPositionOfLevel(connection, request.levelWord, request.nodeCode);
}

QCoro::Task<> SendPotentialCustomersByAssignedItem(ConnectionPtr connection, QString itemCode)
{
    std::vector<QString> records;
    try {
        const db::DatabasePtr database =
            co_await db::slotDatabase(*connection, db::OpenFileCustomerOnline, &db::SlotDatabases::DepoDatabase);
        const auto types = outlets::LoadOutletTypeCodes(*database, true);
        if (types) {
            for (const outlets::OutletType &type : *types) {
                // A type nobody can buy for still gets its record, with the number 0. The
                // no-records marker therefore appears only when there are no outlet types.
                const int count = potentialCustomersForItem(*database, type.code, itemCode);
                records.push_back(potentialCustomerRecord(type.code, type.description, count));
            }
        }
    } catch (const std::exception &error) {
        // The listing ends here, with no end marker, as any failure while its rows are read.
        logSendFailure(*connection, "SendPotentialCustomersByAssignedItem", QString::fromLocal8Bit(error.what()));
        co_return;
    }
    co_await sendPotentialCustomers(connection, std::move(records));
}

QCoro::Task<> SendOutletPositionOfLevel(ConnectionPtr connection, QString levelWord, QString nodeCode)
{
    std::vector<QString> records;
    try {
        const db::DatabasePtr database =
            co_await db::slotDatabase(*connection, db::OpenFileCustomerOnline, &db::SlotDatabases::DepoDatabase);
        // levelTable may give an empty name here. When no rows come back, records stays empty and
        // the client gets the no-records marker.
        const auto rows = outlets::outletPositionRows(*database, levelTable(levelWord, nodeCode));
        if (rows) {
            for (const outlets::OutletPositionRow &row : *rows) {
                const QString code = cc::text::trimBlanks(row.keyCode);
                // The position table holds only the type's code, so the description is looked up
                // row by row; a code without one is sent as "Not Available" and its counter is
                // kept.
                const std::optional<QString> description = outlets::outletTypeDescription(*database, code);
                records.push_back(potentialCustomerRecord(
                    code, description ? cc::text::trimBlanks(*description) : kNotAvailable.toString(),
                    row.totalOpenOutlets));
            }
        }
    } catch (const std::exception &error) {
        logSendFailure(*connection, "SendOutletPositionOfLevel", QString::fromLocal8Bit(error.what()));
        co_return;
    }
    co_await sendPotentialCustomers(connection, std::move(records));
}

} // namespace cc::master::customerlists
