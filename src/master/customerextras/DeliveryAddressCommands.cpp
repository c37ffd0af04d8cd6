/*
 * Answers the save and the find of a customer's delivery address. The fixed-width text is cut into
 * an array whose index ties together the width table, the record and the table's columns, and the
 * find joins the same array back into a record. Each handler first settles on one reply text, be
 * it success, not found or failure, and only then enters the reply loop.
 */
#include "master/customerextras/DeliveryAddressCommands.h"

#include "clientsvc/ClientModuleDispatch.h"
#include "master/MasterRequests.h"
#include "master/customerextras/DeliveryAddressTable.h"
#include "net/Delivery.h"
#include "platform/text/Padding.h"
#include "platform/engine/Database.h"

namespace cc::master::customerextras {

using namespace cc::net;

namespace {

// The widths stand in the order of the table's columns and add up to 330: 20 + 3 * 50 + 8 * 20.
// Changing one shifts the start of each later field in both directions.
constexpr int kWidths[kDeliveryAddressColumns] = {20, 50, 50, 50, 20, 20, 20, 20, 20, 20, 20, 20};
constexpr QStringView kSaveAddressIsDone = u"@@SaveAddressIsDone@@";
constexpr QStringView kFindCustomerDeliveryAddress = u"@@FindCustomerDeliveryAddress@@";
constexpr QStringView kNoFindCustomerAddress = u"@@NoFindCustomerAddress@@";

DeliveryAddress readRecord(QStringView deliveryAddressRecord)
{
    DeliveryAddress address;
    // Positions count from 1. The running sum gives 1 for the customer code, 21 for the next
    // field, 71 for the third, and 311 for the twelfth.
    int position = 1;
    for (int i = 0; i < kDeliveryAddressColumns; ++i) {
        address[i] = cc::text::trimBlanks(cc::text::fieldAt(deliveryAddressRecord, position, kWidths[i]));
        position += kWidths[i];
    }
    return address;
}

QString deliveryAddressRecord(const DeliveryAddress &address)
{
    QString text;
    for (int i = 0; i < kDeliveryAddressColumns; ++i)
        text += cc::text::padRight(address[i], kWidths[i]);
    return text;
}

} // namespace

QCoro::Task<> SaveDeliveryAddress(ConnectionPtr connection, QString text)
{
    const QStringView command = clientsvc::kSaveDeliveryAddress;
    const DeliveryAddress address = readRecord(behind(text, command));
    QString reply;
    // Element 0 is the customer code, the key of the row. A blank one is answered with the failure
    // text and the database is not touched.
    if (address[0].isEmpty()) {
        reply = failureReply(*connection, command)(QStringLiteral("The customer code is blank."));
    } else {
        const detail::Writes writes = [address](cc::engine::Database &db) { saveDeliveryAddress(db, address); };
        reply = co_await storeAndReply(*connection, command, kSaveAddressIsDone.toString(), writes);
    }
    co_await standardReplyLoop(connection, reply);
    connection->currentText.clear();
}

QCoro::Task<> FINDCustomerDeliveryAddress(ConnectionPtr connection, QString text)
{
    const QStringView command = clientsvc::kFINDCustomerDeliveryAddress;
    const QString code = cc::text::trimBlanks(cc::text::fieldAt(behind(text, command), 1, 20));
    // Not found is the starting answer, so a missing row or a missing table needs no branch of its
    // own. A hit or an exception replaces it.
    QString reply = kNoFindCustomerAddress.toString();
    try {
        const db::DatabasePtr database = co_await extrasDatabase(*connection);
        const std::optional<DeliveryAddress> address = findDeliveryAddress(*database, code);
        if (address)
            reply = kFindCustomerDeliveryAddress.toString() + deliveryAddressRecord(*address);
    } catch (const std::exception &error) {
        // The failure is only noted here, because C++ allows no co_await inside a catch block. The
        // sending follows below, after the database pointer has gone out of scope.
        reply = failureReply(*connection, command)(QString::fromLocal8Bit(error.what()));
    }
    co_await standardReplyLoop(connection, reply, Watchdog::Find);
    connection->resultText.clear();
    connection->currentText.clear();
}

} // namespace cc::master::customerextras
