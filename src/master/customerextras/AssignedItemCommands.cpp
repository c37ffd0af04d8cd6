/*
 * Handles the four requests on a customer's assigned items: change, find, list of codes, and full
 * list. The first three cut their fields from the text behind the command, and the two lookups
 * among them read through extrasDatabase; the fourth reads the monitor database and sends one
 * record at a time. A change is packed as a function and given to storeAndReply, whose reply is
 * sent once it returns. The lookups answer even when reading fails, while the full list then sends
 * nothing.
 */
#include "master/customerextras/AssignedItemCommands.h"

#include "clientsvc/ClientModuleDispatch.h"
#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "master/MasterRequests.h"
#include "master/customers/AssignedItemTable.h"
#include "net/Delivery.h"
#include "net/RecordMessage.h"
#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"
#include "platform/engine/WriteStep.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "schema/Creators.h"
#include "db/DatabaseFiles.h"

#include <QTime>

namespace cc::master::customerextras {

using namespace cc::net;
using cc::text::fieldAt;
using cc::text::padRight;
using cc::text::trimBlanks;

namespace {

constexpr QStringView kEraseTable = u"EraseTable";
constexpr QStringView kAssignedItemIsAccepted = u"@@AssignedItemIsAccepted@@";
constexpr QStringView kFindAssignedItemResult = u"@@FindAssignedItemResult@@";
constexpr QStringView kItemAvailable = u"@@ItemAvailable@@";
constexpr QStringView kItemNotFound = u"@@ItemNotFound@@";
constexpr QStringView kSendingAssignedItems = u"@@SendingAssignedItems@@";
constexpr QStringView kSendingSelectedItem = u"@@SendingSelectedItem@@";
constexpr QStringView kSendingSelectedItem_EOF = u"@@SendingSelectedItem-EOF@@";
// Used both to cut an incoming item code and to pad the codes sent, so a stored code always fits
// its field in the list.
constexpr int kItemCodeWidth = 20;

} // namespace

QCoro::Task<> AssignedItemIs(ConnectionPtr connection, QString text, ExtrasServices services)
{
    const QStringView command = clientsvc::kAssignedItemIs;
    const QStringView request = behind(text, command);
    detail::Writes change;
    // Both branches only build the change; it runs inside storeAndReply. The lambdas copy the
    // customer or the item, since those locals end with their branch.
    if (request.startsWith(kEraseTable)) {
        // The customer named behind "EraseTable", never a key an earlier
        // request of the connection left.
        const QString customer = trimBlanks(request.mid(kEraseTable.size())).toUpper();
        change = [customer](cc::engine::Database &db) { customers::deleteAssignedItems(db, customer); };
    } else {
        customers::AssignedItem item;
        item.customerCode = trimBlanks(fieldAt(request, 1, 20)).toUpper();
        // The customer fills characters 1 to 20 and the length 21 to 22, so the item starts at
        // offset 22. Example: "05" followed by "ITEM1" gives length 5 and the code "ITEM1"; a
        // length of 25 is still cut to 20 characters. A negative length would make mid take the
        // whole rest, so it is raised to 0 and gives an empty code.
        const int length = int(cc::text::val(fieldAt(request, 21, 2)));
        item.code = trimBlanks(request.mid(22, qMax(0, length)).left(kItemCodeWidth));
        // The day is the service's working date, but the time is the machine's clock. The text has
        // 19 characters and so fits the 50 that GetSelectedItem pads it to.
        item.lastUpdate = cc::text::formatDateTime(services.workingDate(), u"dd mm yyyy") + u' '
                          + cc::text::formatDateTime(QTime::currentTime(), u"hh:mm:ss");
        change = [item](cc::engine::Database &db) { customers::addAssignedItem(db, item); };
    }
    const QString reply = co_await storeAndReply(*connection, command, kAssignedItemIsAccepted.toString(), change);
    co_await singleSend(connection, reply);
    connection->currentText.clear();
}

QCoro::Task<> FINDAssignedItem(ConnectionPtr connection, QString text)
{
    const QStringView request = behind(text, clientsvc::kFINDAssignedItem);
    const QString customer = trimBlanks(fieldAt(request, 1, 20)).toUpper();
    const QString item = trimBlanks(fieldAt(request, 21, 20)).toUpper();
    // Stands unless a row is found: no count and a failed read both answer "not found", and only
    // the failure is logged as well.
    QString result = kItemNotFound.toString();
    try {
        const db::DatabasePtr database = co_await extrasDatabase(*connection);
        // One row or more: the item is assigned (a twice-stored item too).
        if (customers::assignedItemCount(*database, customer, item).value_or(0) > 0)
            result = kItemAvailable.toString();
    } catch (const std::exception &error) {
        reportFailure(*connection, clientsvc::kFINDAssignedItem, QString::fromLocal8Bit(error.what()));
    }
    co_await standardReplyLoop(connection, kFindAssignedItemResult.toString() + result);
    connection->currentText.clear();
}

QCoro::Task<> GetAllAssignedItem(ConnectionPtr connection, QString text)
{
    const QString customer = trimBlanks(behind(text, clientsvc::kGetAllAssignedItem)).toUpper();
    // The codes carry no separator, so the fixed width is what lets the client split them: "A1"
    // and "B22" make 40 characters. If opening or reading fails, the marker goes out with no codes
    // behind it.
    QString codes;
    try {
        const db::DatabasePtr database = co_await extrasDatabase(*connection);
        const auto items = customers::assignedItemsOf(*database, customer);
        for (const customers::AssignedItem &item : items.value_or(std::vector<customers::AssignedItem>()))
            codes += padRight(item.code, kItemCodeWidth);
    } catch (const std::exception &error) {
        reportFailure(*connection, clientsvc::kGetAllAssignedItem, QString::fromLocal8Bit(error.what()));
    }
    co_await standardReplyLoop(connection, kSendingAssignedItems.toString() + codes, Watchdog::Find);
    connection->currentText.clear();
}

QCoro::Task<> GetSelectedItem(ConnectionPtr connection, QString customerCode)
{
    const QString customer = trimBlanks(customerCode);
    std::vector<customers::AssignedItem> items;
    try {
        const db::DatabasePtr database =
            co_await db::slotDatabase(*connection, db::OpenFileSumCCMonitor, &db::SlotDatabases::MonitorDatabase);
        // Nothing read is not yet proof of a missing table, so tableExists is asked too; a table
        // that exists is never created over.
        std::optional<std::vector<customers::AssignedItem>> read = customers::assignedItemsOf(*database, customer);
        if (!read && !database->tableExists(customers::assignedItemTableName())) {
            // A missing table is made once; it holds nothing yet.
            const engine::CommitTicket made = engine::writeStep(QStringLiteral("CreateAssignedItemTableMonitor"), [&] {
                schema::CreateAssignedItemTable(*database, db::dataSuffix());
            });
            // The creation is awaited before the list goes on, so the empty answer is not sent
            // ahead of the commit.
            co_await made;
        }
        items = read.value_or(std::vector<customers::AssignedItem>());
    } catch (const std::exception &) {
        // Neither a record nor the end marker goes out. The flag closed is the one the list would
        // have waited on.
        connection->setFlag(WaitFlag::Record, FlagValue::Closed);
        co_return;
    }
    RecordList how;
    how.wait = {WaitFlag::Record, Watchdog::ListRecord};
    how.endMarker = kSendingSelectedItem_EOF.toString();
    how.endWatchdog = Watchdog::Reply;
    // Captures items by reference, which holds because the send is awaited below while items still
    // lives in this coroutine. Only index 0 gets the first-record mark.
    const RecordAt recordAt = [&](qsizetype index, bool) {
        return kSendingSelectedItem.toString() + firstRecordMark(index == 0)
               + padRight(trimBlanks(items[index].code), 20) + padRight(trimBlanks(items[index].lastUpdate), 50);
    };
    co_await sendRecordList(connection, qsizetype(items.size()), recordAt, how);
    connection->currentText.clear();
}

} // namespace cc::master::customerextras
