/*
 * Carries a write request from the open database to the reply text. The database is opened in the
 * connection's slot, the writes run as one step, and either the done text or a failure reply comes
 * back for the caller to send.
 */
#include "master/customerextras/ExtrasRequests.h"

#include "db/Openers.h"
#include "db/SlotDatabase.h"
#include "db/WriteRequest.h"
#include "master/MasterRequests.h"
#include "net/DispatchTable.h"
#include "platform/engine/Engine.h"
#include "platform/text/DateFormat.h"
#include "platform/engine/Database.h"

namespace cc::master::customerextras {

QCoro::Task<db::DatabasePtr> extrasDatabase(net::Connection &connection)
{
    return db::slotDatabase(connection, db::OpenFileCustomerOnline, &db::SlotDatabases::DepoDatabase);
}

std::function<QString(const QString &)> failureReply(const net::Connection &connection, QStringView command)
{
    // The connection is held by reference and the command as a view, so the returned function must
    // not outlive either.
    return [&connection, command](const QString &reason) {
        reportFailure(connection, command, reason);
        return net::DispatchTable::errorReply(command, reason);
    };
}

QCoro::Task<QString> storeAndReply(net::Connection &connection, QStringView command, QString done,
                                   detail::Writes writes)
{
    const auto failed = failureReply(connection, command);
    QString reply;
    try {
        const db::DatabasePtr database = co_await extrasDatabase(connection);
        // The step refers to locals of this coroutine, which stay alive while the write below is
        // awaited.
        const std::function<void()> step = [&] { writes(*database); };
        const db::WriteReplies replies{done, failed};
        reply = co_await db::replyAfterWrites(command.toString(), step, replies);
        engine::Engine::instance().refreshWorkspaces();
    } catch (const std::exception &error) {
        // An exception while opening the database ends here, so the caller still gets a reply to
        // send.
        reply = failed(QString::fromLocal8Bit(error.what()));
    }
    co_return reply;
}

QStringView behind(const QString &text, QStringView command)
{
    // Expects the text to start with the command, which is not checked here; the result is a view
    // into the text.
    return QStringView(text).mid(command.size());
}

QString dateStamp(const QDate &date)
{
    return cc::text::formatDateTime(date, u"dd mmm yyyy");
}

} // namespace cc::master::customerextras
