// The module map `ConnectionMap<sfx>` and the work-station registrations
// `ComputerRegistration` of MainZOTA, read and written through the engine.
// Row k of the module map, in stored order, is module k; registrations keep
// the order in which they were added. Texts are stored trimmed, an empty text
// as one blank, and trimmed again when read.
#pragma once

#include "calendar/ModuleMap.h"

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
std::optional<std::vector<RegistrationRow>> readRegistrations(engine::Database &db);

// The creators. Each fails (engine::DbError) when the table exists.
// `CreateConnectionMapTable`: the table with its twelve rows, blank, LinkNumber 0 to 11.
void CreateConnectionMapTable(engine::Database &db);
// `CreateConnectionMapWithoutRows`.
void CreateConnectionMapWithoutRows(engine::Database &db);
// `CreateComputerRegistrationTable`: the three-column form of the info-center link.
void CreateComputerRegistrationTable(engine::Database &db);
// `CreateWorkStationRegistrationTable`: the two-column form of the calendar window.
void CreateWorkStationRegistrationTable(engine::Database &db);

// Stores the module-map item of module `moduleNumber` (the n-th item of the
// exchange) in row n of the module map, made with its twelve rows when missing.
// A number that is no module (outside 0 to 11) stores nothing: false.
bool storeModuleMapItem(engine::Database &db, int moduleNumber, QStringView address, QStringView password);

// Stores a work-station: the first row with the same name (trimmed) takes the
// password, else a row is added; the table is made (link form) when missing.
// An empty name stores nothing: false.
bool storeRegistration(engine::Database &db, QStringView name, QStringView password);

// Deletes every work-station whose name (trimmed) is not among `keep`, in one
// transaction; the number deleted. A missing table deletes nothing.
int removeRegistrationsNotIn(engine::Database &db, const QSet<QString> &keep);

// `LoadConnectionMapLinks`: the link tables of calendarState() emptied, then
// filled from MainZOTA's module map; they stay empty when it cannot be read
// (after its opener's box has been answered).
[[nodiscard]] QCoro::Task<> LoadConnectionMapLinks();

} // namespace cc::calendar
