/*
 * Lists, saves and deletes a customer's bank guarantees on request. The list is read whole and
 * then sent one record at a time, with the end marker last. Save and delete pack their table call
 * into a write function, let storeAndReply run it and choose the reply, and send that reply
 * through the standard loop.
 */
#include "master/customerextras/GuaranteeCommands.h"

#include "clientsvc/ClientModuleDispatch.h"
#include "master/customerextras/GuaranteeRecords.h"
#include "master/customers/BankGuaranteeTable.h"
#include "net/Delivery.h"
#include "net/RecordMessage.h"
#include "platform/engine/Database.h"

namespace cc::master::customerextras {

using namespace cc::net;
using customers::BankGuarantee;

QCoro::Task<> GetBankGuaranteeCustomer(ConnectionPtr connection, QString text)
{
    // Only the customer and the division select the list; the guarantee number of the key is not
    // used here.
    const GuaranteeKey key = readGuaranteeKey(behind(text, clientsvc::kGetBankGuaranteeCustomer));
    std::optional<std::vector<BankGuarantee>> rows;
    try {
        const db::DatabasePtr database = co_await extrasDatabase(*connection);
        rows = customers::bankGuarantees(*database, key.code, key.division);
    } catch (const std::exception &) {
        // A failed read closes the list flag and ends the handler, with neither records nor the
        // end marker sent.
        connection->setFlag(WaitFlag::List, FlagValue::Closed);
        co_return;
    }
    // No result becomes an empty list, so the end marker is still sent.
    const std::vector<BankGuarantee> list = rows.value_or(std::vector<BankGuarantee>());
    RecordList how;
    how.wait = {WaitFlag::List, Watchdog::ListRecord};
    how.endMarker = kEOF_BankGuaranteeList.toString();
    how.endWatchdog = Watchdog::Reply;
    how.endsAfterStop = true;
    // The function refers to the list in this coroutine, which must stay in place until the
    // sending below has finished.
    const RecordAt recordAt = [&](qsizetype index, bool) {
        return kBankGuaranteeInfo.toString() + guaranteeListRecord(list[index]);
    };
    co_await sendRecordList(connection, qsizetype(list.size()), recordAt, how);
    connection->currentText.clear();
}

QCoro::Task<> AddBankGuarantee(ConnectionPtr connection, QString text, ExtrasServices services)
{
    const QStringView command = clientsvc::kAddBankGuarantee;
    GuaranteeSave request = readGuaranteeSave(behind(text, command));
    QString reply;
    // A refused request is answered without opening the database.
    if (!request.refusal.isEmpty()) {
        reply = failureReply(*connection, command)(request.refusal);
    } else {
        // The stamp comes from the working date of the services, as the save request carries none;
        // it must be set before the copy below is taken.
        request.guarantee.stamp = dateStamp(services.workingDate());
        const BankGuarantee guarantee = request.guarantee;
        const detail::Writes writes = [guarantee](cc::engine::Database &db) {
            customers::saveBankGuarantee(db, guarantee);
        };
        reply = co_await storeAndReply(*connection, command, kADDBankGuaranteeIsDONE.toString(), writes);
    }
    co_await standardReplyLoop(connection, reply);
    connection->currentText.clear();
}

QCoro::Task<> DELETEBankGuarantee(ConnectionPtr connection, QString text)
{
    const QStringView command = clientsvc::kDELETEBankGuarantee;
    const GuaranteeKey key = readGuaranteeKey(behind(text, command));
    // The key is captured by value, so the write function holds its own copy of the three codes.
    const detail::Writes writes = [key](cc::engine::Database &db) {
        customers::deleteBankGuarantee(db, key.code, key.division, key.bgNumber);
    };
    const QString reply =
        co_await storeAndReply(*connection, command, kDeleteBankGuaranteeIsDone.toString(), writes);
    co_await standardReplyLoop(connection, reply);
    connection->currentText.clear();
}

} // namespace cc::master::customerextras
