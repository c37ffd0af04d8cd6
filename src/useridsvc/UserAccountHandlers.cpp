/*
 * Carries out the user-account commands on the current database and sends their replies. Each
 * handler awaits the database in the connection's slot, works on the account rows, and then awaits
 * the reply loop or the record stream. Find, delete and list log a standard exception from opening
 * the database and still reply; SaveUserID lets it rise to its caller. Replies are sent after the
 * try blocks, since a catch block cannot await.
 */
#include "useridsvc/UserAccountHandlers.h"

#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "db/WriteRequest.h"
#include "net/Delivery.h"
#include "net/RecordStream.h"
#include "useridsvc/UsersTable.h"
#include "platform/engine/Database.h"
#include "platform/engine/WriteStep.h"
#include "platform/os/LogLimiter.h"

#include <QDebug>

#include <exception>

namespace cc::useridsvc {

using namespace cc::net;


namespace {

// The current database in the connection's slot, opened there (its box may wait
// for the operator).
QCoro::Task<db::DatabasePtr> currentDatabase(Connection &connection)
{
    // Not a coroutine itself: it hands on the task of slotDatabase, which the caller awaits.
    return db::slotDatabase(connection, db::OpenFileSumCCMonitor, &db::SlotDatabases::MonitorDatabase);
}

// A failure the command answers with its own reply: reported here, never with
// the request's values (they may hold passwords).
void report(const Connection &connection, const char *command, const QString &reason)
{
    // Both texts go into one arg call, so a place marker that happens to stand in the first is not
    // filled with the second.
    cc::os::logLimited("request failed", QStringLiteral("user-ID connection %1: %2 failed: %3")
                                             .arg(connection.slot())
                                             .arg(QLatin1String(command), reason));
}

void report(const Connection &connection, const char *command, const std::exception &error)
{
    report(connection, command, QString::fromLocal8Bit(error.what()));
}

} // namespace

QCoro::Task<> SaveUserID(ConnectionPtr connection, QString request, QDate workingDate)
{
    UserAccount account = readAddUserRequest(request);
    // The request carries no date, so the account read from it has none until this line.
    account.lastUpdate = workingDate;
    const db::DatabasePtr database = co_await currentDatabase(*connection);
    // The lambda refers to locals of this coroutine; awaiting the step here keeps them alive while
    // it runs, and the success reply is reached just when the step did not throw.
    co_await cc::engine::writeStep(QStringLiteral("AddUserID"), [&] { saveUserAccount(*database, account); });
    co_await standardReplyLoop(connection, kUserAdded.toString());
}

QCoro::Task<> DeleteUserID(ConnectionPtr connection, QString userId)
{
    // Declared outside the try block so that a null pointer can tell the code below that opening
    // failed; the refusal set as reply then stands.
    db::DatabasePtr database;
    try {
        database = co_await currentDatabase(*connection);
    } catch (const std::exception &error) {
        report(*connection, "DeleteUserID", QString::fromLocal8Bit(error.what()));
    }
    QString reply = kUserNotDeleted.toString();
    if (database) {
        // The first member is the reply after a successful write; the second turns a failure's
        // reason into a reply. The reason goes to the log, while the client gets the fixed
        // refusal.
        const db::WriteReplies replies{kUserDeleted.toString(), [&](const QString &reason) {
                                           report(*connection, "DeleteUserID", reason);
                                           return kUserNotDeleted.toString();
                                       }};
        // Held in locals, not built in the awaited call (GCC 12).
        const std::function<void()> writes = [&] { deleteUserAccount(*database, userId); };
        reply = co_await db::replyAfterWrites(QStringLiteral("DeleteUserID"), writes, replies);
    }
    co_await standardReplyLoop(connection, reply);
}

QCoro::Task<> FindUserID(ConnectionPtr connection, QString userId)
{
    // Stands for an unknown user as well as for a failed read, and is replaced once an account is
    // found.
    QString reply = kUserNotFound.toString();
    try {
        const db::DatabasePtr database = co_await currentDatabase(*connection);
        if (const std::optional<UserAccount> account = findUserAccount(*database, userId))
            reply = foundUserReply(*account);
    } catch (const std::exception &error) {
        report(*connection, "FindUserID", error);
    }
    co_await standardReplyLoop(connection, reply);
}

QCoro::Task<> SendAllUserIDs(ConnectionPtr connection)
{
    std::vector<UserAccount> accounts;
    try {
        const db::DatabasePtr database = co_await currentDatabase(*connection);
        // The accounts are held by value, so the database pointer can go out of scope before the
        // transfer, which may wait long for the client.
        accounts = allUserAccounts(*database);
    } catch (const std::exception &error) {
        report(*connection, "SendAllUserIDs", error);
    }
    // The record flag named here is the one the dispatcher sets to Done when the client's
    // "@@UserIDInfo-Accepted@@" arrives.
    const RecordStream stream{Watchdog::ListRecord, WaitFlag::Record, kUserListEnd.toString()};
    co_await sendRecords(connection, accounts, userListRecord, stream);
}

} // namespace cc::useridsvc
