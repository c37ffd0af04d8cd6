/*
 * Opens the database a sender works on and turns an exception on the way into a logged warning and
 * a null handle, so callers test the result instead of catching.
 */
#include "master/geography/SenderDatabase.h"

#include "db/Openers.h"
#include "db/SlotDatabase.h"

#include <QDebug>

#include <exception>

namespace cc::master::geography {

void reportSenderFailure(const net::Connection &connection, const char *sender, const QString &reason)
{
    qWarning().noquote() << QStringLiteral("client-module connection %1: %2 failed: %3")
                                .arg(connection.slot())
                                .arg(QLatin1String(sender), reason);
}

// The connection is taken by value, so the coroutine's frame holds its own pointer across the
// co_await.
QCoro::Task<db::DatabasePtr> senderDatabase(net::ConnectionPtr connection, const char *sender)
{
    db::DatabasePtr database;
    try {
        database = co_await db::slotDatabase(*connection, db::OpenFileCustomerOnline, &db::SlotDatabases::DepoDatabase);
    } catch (const std::exception &error) {
        reportSenderFailure(*connection, sender, QString::fromLocal8Bit(error.what()));
    }
    co_return database;
}

} // namespace cc::master::geography
