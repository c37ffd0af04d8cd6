// What the pending-order works of the transaction port share: the connection's
// current and history databases, and the request's 20-character fields.
#pragma once

#include "db/DatabaseHandles.h"
#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace cc::orders {

// The current database in the connection's slot; its opener's box may wait for the operator.
QCoro::Task<db::DatabasePtr> currentDatabase(net::Connection &connection);
// The same, or nothing when it does not open.
QCoro::Task<db::DatabasePtr> currentOrNothing(net::ConnectionPtr connection);
// The history database of the current period's year.
QCoro::Task<db::DatabasePtr> historyDatabase(net::Connection &connection);

// The 20 characters from the 1-based position, without blanks at either end.
QString requestField(const QString &request, int from);

} // namespace cc::orders
