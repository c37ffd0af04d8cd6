// What the geography and visit-order senders share: the current database in
// the connection's slot as the customer opener opens it, and the report of a
// sender's failure (the client then gets what the sender's failure rule says).
#pragma once

#include "db/DatabaseHandles.h"
#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace cc::master::geography {

void reportSenderFailure(const net::Connection &connection, const char *sender, const QString &reason);

// Nothing when the database cannot be opened (reported).
QCoro::Task<db::DatabasePtr> senderDatabase(net::ConnectionPtr connection, const char *sender);

} // namespace cc::master::geography
