/*
 * Answers the client requests that hold or release a customer and that give a credit limit to
 * customers without one. Each handler cuts its fields from the text behind the command name, opens
 * the slot's depot database and passes a closure of writes to replyAfterWrites, which yields the
 * reply. Holds and releases share storeHold and answer once through answerOnce, while the limit
 * request answers through the standard reply loop. Exceptions caught on the way become failure
 * replies, so the client is answered on those paths too.
 */
#include "credit/CustomerCreditCommands.h"

#include "clientsvc/ClientModuleDispatch.h"
#include "credit/CreditFailures.h"
#include "credit/CreditRemainsTable.h"
#include "credit/CustomerCreditRecords.h"
#include "db/DatabaseFiles.h"
#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "db/WriteRequest.h"
#include "net/Delivery.h"
#include "net/DispatchTable.h"
#include "platform/text/Numbers.h"

#include <exception>

namespace cc::credit {

using namespace cc::net;

namespace {

// Sends once, without a watchdog, and leaves the connection's last reply as it
// was: a follow-up never repeats this answer.
QCoro::Task<> answerOnce(ConnectionPtr connection, QString reply)
{
    // The previous reply is saved before the send and put back afterwards, whether or not the send
    // succeeded. The wait comes only after a successful send, as there is nothing to wait for
    // otherwise.
    Delivery delivery(connection, WaitFlag::Send);
    const QString kept = connection->lastReply;
    const bool sent = delivery.send(reply);
    connection->lastReply = kept;
    if (sent)
        co_await delivery.wait();
}

// The shared body of hold and release, which differ only in the command and the done text.
// Parameters are taken by value so that they outlive the suspensions of the coroutine.
QCoro::Task<> storeHold(ConnectionPtr connection, QString text, QStringView command, QStringView done,
                        CreditServices services)
{
    // The command is cut off first, so field positions count from the character right behind it.
    const HoldRequest request = readHoldRequest(QStringView(text).mid(command.size()));
    const auto failed = [command](const QString &reason) { return DispatchTable::errorReply(command, reason); };
    QString reply;
    // Checked before a database is opened, so a status that does not fit costs no file access and
    // changes nothing.
    if (!isStorableStatus(request.status)) {
        reply = failed(QStringLiteral("The status does not fit StatusCust."));
    } else {
        try {
            const db::DatabasePtr current = co_await db::slotDatabase(*connection, db::OpenFileCustomerOnline,
                                                                      &db::SlotDatabases::DepoDatabase);
            // Dereferencing the converted status is valid only because isStorableStatus has
            // already made the same conversion succeed.
            const CustomerHold hold{request.userId, request.division, request.customerCode,
                                    *text::toInteger<qint16>(request.status), services.today()};
            const QString suffix = db::dataSuffix();
            // Locals, not temporaries, in the awaited call (GCC 12 destroys those twice).
            const std::function<void()> writes = [current, suffix, hold] { storeCustomerHold(*current, suffix, hold); };
            const db::WriteReplies replies{done.toString(), failed};
            const QString stepName = DispatchTable::commandName(command);
            reply = co_await db::replyAfterWrites(stepName, writes, replies);
        } catch (const std::exception &error) {
            // Reached when opening the database or preparing the writes throws; the client then
            // gets the error text under its own command name.
            reply = failed(QString::fromLocal8Bit(error.what()));
        }
    }
    // Every reply other than the done text is a failure, so this one test reports a bad status, a
    // failed opening and a failed write alike.
    if (reply != done)
        reportCreditFailure(connection->slot(), command, reply);
    co_await answerOnce(connection, reply);
}

} // namespace

QCoro::Task<> HoldCustomer(ConnectionPtr connection, QString text, CreditServices services)
{
    co_await storeHold(std::move(connection), std::move(text), clientsvc::kHoldCustomer, kHoldCustomerIsDone,
                       std::move(services));
}

QCoro::Task<> ReleaseCustomer(ConnectionPtr connection, QString text, CreditServices services)
{
    co_await storeHold(std::move(connection), std::move(text), clientsvc::kReleaseCustomer, kReleaseCustomerIsDone,
                       std::move(services));
}

QCoro::Task<> UpdateAllCreditLimitForNewCustomer(ConnectionPtr connection, QString text, CreditServices services)
{
    const QStringView command = clientsvc::kUpdateAllCreditLimitForNewCustomer;
    // Field positions count from behind the command name. A field without a number gives 0, and
    // the request still goes on with that amount.
    const double amount = readMinimumCredit(QStringView(text).mid(command.size()));
    const QString failedReply = kErrorUpdateCreditLimit.toString();
    QString reply;
    try {
        const db::DatabasePtr current =
            co_await db::slotDatabase(*connection, db::OpenFileCustomerOnline, &db::SlotDatabases::DepoDatabase);
        const QString suffix = db::dataSuffix();
        // Copied out so that the write closure holds its own function and does not refer to
        // services.
        const MinCreditStore storeMinCredit = services.storeMinCredit;
        // The minimum credit and every row it reaches in one transaction: all or none.
        const std::function<void()> writes = [current, suffix, amount, storeMinCredit] {
            // Calling an empty std::function throws, so the store is tested first; without one the
            // rows still get their limit.
            if (storeMinCredit)
                storeMinCredit(*current, amount);
            giveCreditLimitToRowsWithout(*current, suffix, amount);
        };
        // Taken as a plain number so that the failure callback need not hold the connection.
        const int slot = connection->slot();
        const db::WriteReplies replies{kFinishedUpdateCreditLimitNewCustomer.toString(),
                                       [slot, command, failedReply](const QString &reason) {
                                           // The reason goes to the report only, while the client
                                           // receives the fixed error text. A hold, by contrast,
                                           // sends its reason to the client.
                                           reportCreditFailure(slot, command, reason);
                                           return failedReply;
                                       }};
        const QString stepName = DispatchTable::commandName(command);
        reply = co_await db::replyAfterWrites(stepName, writes, replies);
    } catch (const std::exception &error) {
        // Covers failures outside the write callback, such as the opening of the database, with
        // the same report and the same fixed reply.
        reportCreditFailure(connection->slot(), command, QString::fromLocal8Bit(error.what()));
        reply = failedReply;
    }
    co_await standardReplyLoop(connection, reply, Watchdog::Find);
}

} // namespace cc::credit
