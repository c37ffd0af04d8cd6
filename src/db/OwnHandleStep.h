// An upkeep step of the current database that runs apart from every client's
// request (the start-up's and the calendar arrival's upkeep of the customer
// master data): its writes are one write step on a handle of its own, awaited
// until committed, and the handle is closed after it.
//
//     co_await db::runOwnHandleStep(u"RemoveGeneralRowsFromMultiCredit"_s,
//                                   [](engine::Database &db) { return removeRows(db); });
//
// `writes` returns how many rows it changed, for the log line. A database that
// does not open, or writes that raise, are logged and leave the file as it was.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

namespace cc::engine {
class Database;
}

namespace cc::db {

[[nodiscard]] QCoro::Task<> runOwnHandleStep(QString name, std::function<int(engine::Database &)> writes);

} // namespace cc::db
