/*
 * Wraps the changes of the lock table in write steps and turns failures into a logged false.
 * Locking and releasing share a helper that joins the caller's step on the caller's database,
 * while clearing all locks waits for a write step of its own on the program-wide handle.
 */
#include "master/InUseLocks.h"

#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "db/WriteRequest.h"
#include "platform/engine/Database.h"
#include "platform/engine/WriteStep.h"

#include <QDebug>

namespace cc::master {

namespace {

// done() comes last: when the writes throw, the step goes out of scope without it and its part is
// not kept. The operation name serves both as the step's name and in the log.
bool joined(const char *operation, const std::function<void()> &writes)
{
    try {
        cc::engine::JoinedStep step(QString::fromLatin1(operation));
        writes();
        step.done();
        return true;
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("%1 failed: %2")
                                    .arg(QLatin1String(operation), QString::fromLocal8Bit(error.what()));
    }
    return false;
}

} // namespace

QCoro::Task<db::DatabasePtr> lockDatabase(net::Connection &connection)
{
    return db::slotDatabase(connection, db::OpenFileMasterWareHouse, &db::SlotDatabases::TrnPerformanceDatabase);
}

bool LockSubRouteInUse(cc::engine::Database &db, const InUseLock &lock)
{
    return joined("LockSubRouteInUse", [&] { addLockUnlessHeld(db, lock); });
}

bool ReleaseSubRouteInUse(cc::engine::Database &db, const InUseLock &lock)
{
    // The result of deleteLock() is dropped, so true means that the delete ran, even if no such
    // lock was held.
    return joined("ReleaseSubRouteInUse", [&] { deleteLock(db, lock); });
}

QCoro::Task<bool> ClearSubRouteSalesmanInUse()
{
    try {
        // Awaited before the handle is read from programDatabases(), so that the handle taken is
        // the one in place after opening.
        co_await db::OpenFileInventory();
        const db::DatabasePtr database = db::programDatabases().GlobalCurrentDatabase;
        const std::function<void()> writes = [database] { deleteAllLocks(*database); };
        // Neither reply goes to a client. They only carry the outcome back: "cleared" for success,
        // empty text for failure, which the isEmpty() test below tells apart.
        const db::WriteReplies replies{QStringLiteral("cleared"), [](const QString &reason) {
                                           qWarning().noquote()
                                               << QStringLiteral("ClearSubRouteSalesmanInUse failed: %1").arg(reason);
                                           return QString();
                                       }};
        const QString cleared = co_await db::replyAfterWrites(QStringLiteral("ClearSubRouteSalesmanInUse"), writes, replies);
        co_return !cleared.isEmpty();
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("ClearSubRouteSalesmanInUse failed: %1")
                                    .arg(QString::fromLocal8Bit(error.what()));
    }
    co_return false;
}

} // namespace cc::master
