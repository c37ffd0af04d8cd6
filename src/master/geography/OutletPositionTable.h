// The statements of the geography side on the outlet-position tables
// ("OutletPosition" + level word + node code + data suffix, one row per outlet
// type, KeyCode and TotalOpenOutlets): the open-outlet total of a node, the
// one-counter step of a sub-route's salesman change, and the start of a new
// counter row. Table names are built only from acceptable node codes and
// checked against the names the creators know. Every function raises the
// engine's DbError on a failure other than those it names.
#pragma once

#include "schema/Layouts.h"

#include <QString>

#include <optional>

namespace cc::engine {
class Database;
class Recordset;
}

namespace cc::master::geography {

// The stored name of a node's table; empty when the code cannot name a table.
// A blank code names the level's table with its prefix and the data suffix
// alone (where a customer without a salesman counts). The company-wide
// LevelExecutive table takes no code.
QString outletPositionTableName(schema::OutletLevel level, const QString &nodeCode = {});
// The level a geography level's outlet-position tables belong to.
schema::OutletLevel outletLevelOf(schema::GeographyLevel level);

// The sum of TotalOpenOutlets over every row; nothing when the table is missing.
std::optional<double> openOutletTotal(engine::Database &db, const QString &table);

enum class CounterStep { Add = 1, TakeOff = 3 };

// One node's counter table: its level and node code (none for the company-wide
// LevelExecutive table).
struct OutletCounter {
    schema::OutletLevel level;
    QString nodeCode;
};

// Makes the node's table `table` (its stored name) with the full layout.
void makeOutletPositionTable(engine::Database &db, const OutletCounter &counter, const QString &table);

// A new row of an outlet-position table: the key, and every total 0.
void startOutletPositionRow(engine::Recordset &rows, const QString &keyCode);

// `UpdateOutletPositionOpenOutlets`: adds one to, or takes one off, the
// TotalOpenOutlets of the row whose KeyCode is `keyCode` (a blank in front of
// the stored KeyCode aside, as the counters read keys), and stores it whatever
// its new value; no row is deleted. Taking off on a missing table or row
// changes nothing. Adding makes a missing table and a missing row (every total
// 0, then counted 1), so that the customer is counted under its node as a
// customer save would count it; a blank key makes no row. A node that cannot
// name a table changes nothing. Runs inside the caller's write step.
void UpdateOutletPositionOpenOutlets(engine::Database &db, const OutletCounter &counter, const QString &keyCode,
                                     CounterStep step);

} // namespace cc::master::geography
