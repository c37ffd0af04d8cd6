// The module map `ConnectionMap<sfx>` of MainZOTA, read and written through the
// engine; every statement on it, and the only spelling of its columns, is here,
// taken from its declared layout (schema::connectionMapLayout()). Row k of the
// map, in stored order, is module k. Texts are stored trimmed, an empty text as
// one blank, and trimmed again when read. The work-station registrations beside
// it are db/WorkstationRegistrationTable.h.
#pragma once

#include "calendar/modulemap/ModuleMap.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace cc::engine {
class Database;
}

namespace cc::calendar {

// The rows in stored order: empty when the file holds no such table, nothing
// when the table is there but cannot be read.
std::optional<std::vector<ConnectionMapRow>> readConnectionMap(engine::Database &db);

// The creators. Each fails (engine::DbError) when the table exists.
// `CreateConnectionMapTable`: the table with its twelve rows, blank, LinkNumber 0 to 11.
void CreateConnectionMapTable(engine::Database &db);
// `CreateConnectionMapWithoutRows`.
void CreateConnectionMapWithoutRows(engine::Database &db);

// Stores the module-map item of module `moduleNumber` (the n-th item of the
// exchange) in row n of the module map, made with its twelve rows when missing.
// A number that is no module (outside 0 to 11) stores nothing: false.
bool storeModuleMapItem(engine::Database &db, int moduleNumber, QStringView address, QStringView password);

// Stores the twelve rows of the map as one transaction (the calendar window's
// save): a missing table is made without rows, a table without rows gets
// twelve, and row k (in stored order) takes module k's address, password and
// `LinkNumber` k. A table with fewer rows is completed to twelve; rows beyond
// the twelfth are left alone.
void storeModuleMap(engine::Database &db, const std::vector<ConnectionMapRow> &rows);

// `LoadConnectionMapLinks`: the link tables of calendarState() emptied, then
// filled from MainZOTA's module map; they stay empty when it cannot be read
// (after its opener's box has been answered).
[[nodiscard]] QCoro::Task<> LoadConnectionMapLinks();

} // namespace cc::calendar
