// What the customer-extras handlers share around a request: the services the
// composition hands them, the current database in the connection's slot, and
// the failure reply of a write ("@@ERROR" + command name + "@@" + a reason,
// reported on standard error too).
#pragma once

#include "db/DatabaseHandles.h"
#include "master/customers/CustomerSave.h"
#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>
#include <QStringView>

#include <functional>

namespace cc::engine {
class Database;
}

namespace cc::master::customerextras {

struct ExtrasServices {
    std::function<QDate()> workingDate;
    // Moves a division row between the open-outlet counters (none: no counters).
    customers::OutletCounters counters;
};

// The current database in the connection's slot (the opener's box may wait).
QCoro::Task<db::DatabasePtr> extrasDatabase(net::Connection &connection);

// The failure reply of `command` for the reason given, logged with the slot.
std::function<QString(const QString &)> failureReply(const net::Connection &connection, QStringView command);

namespace detail {
using Writes = std::function<void(cc::engine::Database &)>;
}

// Opens the current database, runs `writes` on it as one write step and
// answers `done` once the step is stored, else the command's failure reply
// (also when the database cannot be opened). The workspaces are refreshed.
[[nodiscard]] QCoro::Task<QString> storeAndReply(net::Connection &connection, QStringView command, QString done,
                                                 detail::Writes writes);

// What follows the command in the text the handler got.
QStringView behind(const QString &text, QStringView command);

// The working date as a stamp, "dd mmm yyyy".
QString dateStamp(const QDate &date);

} // namespace cc::master::customerextras
