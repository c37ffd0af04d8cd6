/*
 * Gives the pending-order coroutines their databases, opened through the connection's slots, and
 * cuts fixed-width fields out of request texts.
 */
#include "orders/TransactionFiles.h"

#include "db/OpenFailure.h"
#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "platform/text/Padding.h"

namespace cc::orders {

QCoro::Task<db::DatabasePtr> currentDatabase(net::Connection &connection)
{
    return db::slotDatabase(connection, db::OpenFileMasterWareHouse, &db::SlotDatabases::TrnPerformanceDatabase);
}

QCoro::Task<db::DatabasePtr> currentOrNothing(net::ConnectionPtr connection)
{
    db::DatabasePtr current;
    try {
        current = co_await currentDatabase(*connection);
    } catch (const db::DatabaseOpenError &) {
        // Only a failed open becomes a null handle; other exceptions still reach the awaiting
        // caller.
        current = nullptr;
    }
    co_return current;
}

QCoro::Task<db::DatabasePtr> historyDatabase(net::Connection &connection)
{
    return db::slotDatabase(connection, db::OpenPerformanceOnline, &db::SlotDatabases::TrnPerformanceDatabase);
}

QString requestField(const QString &request, int from)
{
    // Position 21 covers indexes 20 to 39; a request that ends earlier gives a shorter or empty
    // field.
    return text::trimBlanks(QStringView(request).mid(from - 1, 20));
}

} // namespace cc::orders
