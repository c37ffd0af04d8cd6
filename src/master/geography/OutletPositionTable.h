// The statements of the geography side on the outlet-position tables
// ("OutletPosition" + level word + node code + data suffix, one row per outlet
// type, KeyCode and TotalOpenOutlets): the open-outlet total of a node, and the
// one-counter step of a sub-route's salesman change. Table names are built only
// from acceptable node codes and checked against the names the creators know.
// Every function raises the engine's DbError on a failure other than those it
// names.
#pragma once

#include "schema/Layouts.h"

#include <QString>

#include <optional>

namespace cc::engine {
class Database;
}

namespace cc::master::geography {

// The stored name of a node's table; empty when the code cannot name a table.
// The company-wide LevelExecutive table takes no code.
QString outletPositionTableName(schema::OutletLevel level, const QString &nodeCode = {});
// The level a geography level's outlet-position tables belong to.
schema::OutletLevel outletLevelOf(schema::GeographyLevel level);

// The sum of TotalOpenOutlets over every row; nothing when the table is missing.
std::optional<double> openOutletTotal(engine::Database &db, const QString &table);

enum class CounterStep { Add = 1, TakeOff = 3 };

// `UpdateOutletPositionOpenOutlets`: adds one to, or takes one off, the
// TotalOpenOutlets of the row whose KeyCode is `keyCode`, and stores it whatever
// its new value. A missing table or row changes nothing: nothing is created and
// nothing deleted. Runs inside the caller's write step.
void UpdateOutletPositionOpenOutlets(engine::Database &db, const QString &table, const QString &keyCode,
                                     CounterStep step);

} // namespace cc::master::geography
