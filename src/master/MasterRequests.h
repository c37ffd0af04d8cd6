// What the master-data handlers share around a request: the current database in the
// connection's slot as the man-power commands open it, and the report of a failure
// that the command answers with its own reply (never with the request's values: a
// man-power record holds a password).
#pragma once

#include "db/DatabaseHandles.h"
#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace cc::master {

// OpenFileManPowerOnline into the slot's DepoDatabase.
QCoro::Task<db::DatabasePtr> manPowerDatabase(net::Connection &connection);

void reportFailure(const net::Connection &connection, QStringView command, const QString &reason);

// Runs the writes as one write step and awaits its commit: the reason of a
// failure, nothing when the writes are stored.
QCoro::Task<std::optional<QString>> storeWrites(QString stepName, std::function<void()> writes);

} // namespace cc::master
