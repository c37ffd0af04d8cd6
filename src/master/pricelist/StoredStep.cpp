#include "master/pricelist/StoredStep.h"

#include "db/WriteRequest.h"
#include "net/DispatchTable.h"

#include <QDebug>

namespace cc::master::pricelist {

void reportFailure(int slot, QStringView command, const QString &reason)
{
    qWarning().noquote() << QStringLiteral("client-module connection %1: %2: %3")
                                .arg(slot)
                                .arg(command.toString(), reason);
}

QCoro::Task<std::optional<QString>> storeAsOneStep(int slot, QStringView command, std::function<void()> writes)
{
    const QString commandText = command.toString();
    const db::WriteReplies replies{QString(), [commandText, slot](const QString &reason) {
                                       reportFailure(slot, commandText, reason);
                                       return net::DispatchTable::errorReply(commandText, reason);
                                   }};
    const QString failure =
        co_await db::replyAfterWrites(net::DispatchTable::commandName(commandText), std::move(writes), replies);
    if (failure.isEmpty())
        co_return std::nullopt;
    co_return failure;
}

} // namespace cc::master::pricelist
