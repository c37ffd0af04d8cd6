// The in-use lock operations other parts of the server call.
//
//   LockSubRouteInUse / ReleaseSubRouteInUse: inside the caller's write step (a
//   joined part of it; a step of their own when none is open), on the database the
//   caller opened for its transaction connection (lockDatabase()). They never
//   raise: a failure undoes only their own part, is reported, and the caller goes
//   on (call-result recording stores its call whatever the lock does; the
//   extra-discount posting ignores a failed release).
//
//   ClearSubRouteSalesmanInUse: deletes every lock, as its own write step on the
//   program-wide handle of the current database; false (reported) when it failed.
#pragma once

#include "db/DatabaseHandles.h"
#include "master/InUseLockTable.h"
#include "net/Connection.h"

#include <QCoro/QCoroTask>

namespace cc::master {

// The current database in a transaction connection's slot (OpenFileMasterWareHouse).
QCoro::Task<db::DatabasePtr> lockDatabase(net::Connection &connection);

// Adds the lock unless it is held (the table made when missing); false when it failed.
bool LockSubRouteInUse(cc::engine::Database &db, const InUseLock &lock);
// Deletes the lock when it is held; false when it failed.
bool ReleaseSubRouteInUse(cc::engine::Database &db, const InUseLock &lock);

QCoro::Task<bool> ClearSubRouteSalesmanInUse();

} // namespace cc::master
