#include "useridsvc/UserAccountHandlers.h"

#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "net/Delivery.h"
#include "useridsvc/UsersTable.h"
#include "platform/engine/Database.h"
#include "platform/engine/WriteStep.h"

#include <QDebug>

#include <exception>

namespace cc::useridsvc {

using namespace cc::net;


namespace {

// The current database in the connection's slot, opened there (its box may wait
// for the operator).
QCoro::Task<db::DatabasePtr> currentDatabase(Connection &connection)
{
    return db::slotDatabase(connection, db::OpenFileSumCCMonitor, &db::SlotDatabases::MonitorDatabase);
}

// A failure the command answers with its own reply: reported here, never with
// the request's values (they may hold passwords).
void report(const Connection &connection, const char *command, const std::exception &error)
{
    qWarning().noquote() << QStringLiteral("user-ID connection %1: %2 failed: %3")
                                .arg(connection.slot())
                                .arg(QLatin1String(command), QString::fromLocal8Bit(error.what()));
}

} // namespace

QCoro::Task<> SaveUserID(ConnectionPtr connection, QString request, QDate workingDate)
{
    UserAccount account = readAddUserRequest(request);
    account.lastUpdate = workingDate;
    const db::DatabasePtr database = co_await currentDatabase(*connection);
    co_await cc::engine::writeStep(QStringLiteral("AddUserID"), [&] { saveUserAccount(*database, account); });
    co_await StandardReplyLoop(connection, kUserAdded.toString());
}

QCoro::Task<> DeleteUserID(ConnectionPtr connection, QString userId)
{
    QString reply = kUserDeleted.toString();
    try {
        const db::DatabasePtr database = co_await currentDatabase(*connection);
        co_await cc::engine::writeStep(QStringLiteral("DeleteUserID"), [&] { deleteUserAccount(*database, userId); });
    } catch (const std::exception &error) {
        report(*connection, "DeleteUserID", error);
        reply = kUserNotDeleted.toString();
    }
    co_await StandardReplyLoop(connection, reply);
}

QCoro::Task<> FindUserID(ConnectionPtr connection, QString userId)
{
    QString reply = kUserNotFound.toString();
    try {
        const db::DatabasePtr database = co_await currentDatabase(*connection);
        if (const std::optional<UserAccount> account = findUserAccount(*database, userId))
            reply = foundUserReply(*account);
    } catch (const std::exception &error) {
        report(*connection, "FindUserID", error);
    }
    co_await StandardReplyLoop(connection, reply);
}

QCoro::Task<> SendAllUserIDs(ConnectionPtr connection)
{
    std::vector<UserAccount> accounts;
    try {
        const db::DatabasePtr database = co_await currentDatabase(*connection);
        accounts = allUserAccounts(*database);
    } catch (const std::exception &error) {
        report(*connection, "SendAllUserIDs", error);
    }
    for (const UserAccount &account : accounts) {
        const int ack = co_await AcknowledgedSend(connection, userListRecord(account), Watchdog::ListRecord,
                                                  WaitFlag::Record);
        if (ack == FlagValue::Closed)
            co_return;
    }
    co_await StandardReplyLoop(connection, kUserListEnd.toString());
}

} // namespace cc::useridsvc
