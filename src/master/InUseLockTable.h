// The in-use locks, SubRouteSalesmanInUsed with the data suffix, in the current
// database: a work-station holds a sub-route and a salesman in use from a module.
// A lock is its four values together; the table never holds one twice. Values reach
// SQL as bound parameters and compare as the engine compares text (letter case and
// trailing blanks do not count, so a module code sent with its trailing blanks
// matches the same code trimmed).
#pragma once

#include <QString>

#include <vector>

namespace cc::engine {
class Database;
}

namespace cc::master {

struct InUseLock {
    QString workStation;
    QString subRoute;
    QString salesman;
    QString module;
};

QString inUseTableName();

// Every lock ordered by work-station, sub-route and salesman; empty when the table
// is missing.
std::vector<InUseLock> allLocks(cc::engine::Database &db);

// Whether a lock names the salesman / the sub-route / the pair. A missing table
// holds no lock; any other failure raises.
bool salesmanLocked(cc::engine::Database &db, const QString &salesman);
bool subRouteLocked(cc::engine::Database &db, const QString &subRoute);
bool pairLocked(cc::engine::Database &db, const QString &subRoute, const QString &salesman);

// Adds the lock unless it is held; the table is created when it is missing.
void addLockUnlessHeld(cc::engine::Database &db, const InUseLock &lock);
// Deletes the lock when it is held; false when it is not (or there is no table).
bool deleteLock(cc::engine::Database &db, const InUseLock &lock);
// Deletes every lock; a missing table raises.
void deleteAllLocks(cc::engine::Database &db);

} // namespace cc::master
