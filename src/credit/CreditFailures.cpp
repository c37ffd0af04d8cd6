/*
 * Writes one warning line per call; noquote keeps Qt from putting quotation marks and escapes
 * around the composed text.
 */
#include "credit/CreditFailures.h"

#include "net/DispatchTable.h"

#include <QDebug>

namespace cc::credit {

void reportCreditFailure(int slot, QStringView command, const QString &reason)
{
    qWarning().noquote() << QStringLiteral("connection %1: %2: %3")
                                .arg(slot)
                                .arg(net::DispatchTable::commandName(command), reason);
}

} // namespace cc::credit
