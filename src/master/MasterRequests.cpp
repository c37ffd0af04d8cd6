/*
 * Opens the man-power database for a handler, logs a failed command, and turns the reply of a
 * write step into an optional reason.
 */
#include "master/MasterRequests.h"

#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "db/WriteRequest.h"

#include <QDebug>

namespace cc::master {

QCoro::Task<db::DatabasePtr> manPowerDatabase(net::Connection &connection)
{
    return db::slotDatabase(connection, db::OpenFileManPowerOnline, &db::SlotDatabases::DepoDatabase);
}

void reportFailure(const net::Connection &connection, QStringView command, const QString &reason)
{
    qWarning().noquote() << QStringLiteral("client-module connection %1: %2 failed: %3")
                                .arg(connection.slot())
                                .arg(command.toString(), reason);
}

QCoro::Task<std::optional<QString>> storeWrites(QString stepName, std::function<void()> writes)
{
    // Success is the empty text, so a failure without a reason must become "failed"; left empty,
    // it would pass the check below as writes that were stored.
    const db::WriteReplies replies{QString(), [](const QString &reason) {
                                       return reason.isEmpty() ? QStringLiteral("failed") : reason;
                                   }};
    const QString failure = co_await db::replyAfterWrites(stepName, writes, replies);
    if (failure.isEmpty())
        co_return std::nullopt;
    co_return failure;
}

} // namespace cc::master
