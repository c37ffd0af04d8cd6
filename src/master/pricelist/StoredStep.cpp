/*
 * Runs the writes of one request through db::replyAfterWrites and turns the outcome into an
 * optional failure reply, with a logged warning for each failure. noteFailure writes that warning
 * for both entry points: reportFailure takes family and slot from a connection, while
 * storeAsOneStep is given only a slot and names the client-module family itself.
 */
#include "master/pricelist/StoredStep.h"

#include "db/WriteRequest.h"
#include "net/Connection.h"
#include "net/DispatchTable.h"
#include "net/Family.h"

#include <QDebug>

namespace cc::master::pricelist {

namespace {

void noteFailure(net::Family family, int slot, QStringView command, const QString &reason)
{
    qWarning().noquote() << QStringLiteral("%1 connection %2: %3: %4")
                                .arg(QLatin1String(net::familyName(family)))
                                .arg(slot)
                                .arg(command.toString(), reason);
}

} // namespace

void reportFailure(const net::Connection &connection, QStringView command, const QString &reason)
{
    noteFailure(connection.family(), connection.slot(), command, reason);
}

QCoro::Task<std::optional<QString>> storeAsOneStep(int slot, QStringView command, std::function<void()> writes)
{
    const QString commandText = command.toString();
    const db::WriteReplies replies{QString(), [commandText, slot](const QString &reason) {
                                       noteFailure(net::Family::ClientModule, slot, commandText, reason);
                                       return net::DispatchTable::errorReply(commandText, reason);
                                   }};
    // The reply for success is the empty text given above, so an empty result means stored; a
    // failure reply carries the command and is not empty.
    const QString failure =
        co_await db::replyAfterWrites(net::DispatchTable::commandName(commandText), std::move(writes), replies);
    if (failure.isEmpty())
        co_return std::nullopt;
    co_return failure;
}

} // namespace cc::master::pricelist
