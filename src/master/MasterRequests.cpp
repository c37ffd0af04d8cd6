#include "master/MasterRequests.h"

#include "db/Openers.h"
#include "db/SlotDatabase.h"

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

} // namespace cc::master
