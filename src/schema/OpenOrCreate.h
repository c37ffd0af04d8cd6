// Creation on first use. A procedure that needs a table opens it; when the open
// fails because the table is not there, the table is created with its full
// current layout and opened again, once. Any other failure, and a failure of
// the creator or of the second open, reaches the caller unchanged, so a table
// that cannot be made is never retried without end.
//
//   auto set = openCreatingTable(*db, name, [&](engine::Database &d) { CreateManPowerTable(d, suffix); });
//
// The look-ups that answer "not found" for a missing table create it only when
// the connection's edit flag is set (an append prefix before the find):
//
//   auto set = openForLookUp(*db, name, connection.editFlag, maker);
//   if (!set) ... answer not found ...
#pragma once

#include "platform/engine/Recordset.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

namespace cc::engine {
class Database;
}

namespace cc::schema {

// Makes the missing table on the database given (one of the creators).
using TableMaker = std::function<void(engine::Database &)>;

// Opens `source` (a table name or an SQL text); a missing table is made by
// `make` and the open tried once more.
std::shared_ptr<engine::Recordset> openCreatingTable(engine::Database &db, const QString &source, const TableMaker &make,
                                                 engine::RecordsetType type = engine::RecordsetType::Default,
                                                 const QVariantList &params = {});

// The same for a look-up: when the table is missing and `editFlag` is not set,
// nothing is created and the answer is nullptr (the look-up's not-found path).
std::shared_ptr<engine::Recordset> openForLookUp(engine::Database &db, const QString &source, bool editFlag,
                                             const TableMaker &make,
                                             engine::RecordsetType type = engine::RecordsetType::Default,
                                             const QVariantList &params = {});

// Opens `source`; nullptr when its table is missing. Other failures reach the caller.
std::shared_ptr<engine::Recordset> openIfTableExists(engine::Database &db, const QString &source,
                                                     engine::RecordsetType type = engine::RecordsetType::Default,
                                                     const QVariantList &params = {});

// Deletes the first row `select` finds; true when one went, false also when
// the table is missing.
bool deleteFirstRow(engine::Database &db, const QString &select, const QVariantList &params = {});

} // namespace cc::schema
