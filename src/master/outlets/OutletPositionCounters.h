// `UpdateOutletPosition`: the upkeep of one open-outlet counter of an
// outlet-position table ("OutletPosition" + level word + node code + data suffix,
// one row per outlet type). Adding one creates the table and the row when they
// are missing; taking one off deletes a row that falls to 0 or below; after
// either, a clean-up pass drops the rows whose KeyCode is not the code of an
// outlet type (trimmed, compared as the engine compares codes: "t1" is T1's row,
// as a keyed look-up of T1 finds it; so is " T1", which another program may
// have written, and the look-up finds it too).
//
// Runs inside the caller's write step; failures raise the engine's DbError.
#pragma once

#include "master/geography/OutletPositionTable.h"
#include "schema/Layouts.h"

#include <QString>

#include <optional>
#include <vector>

namespace cc::engine {
class Database;
}

namespace cc::master::outlets {

using geography::CounterStep;

// The stored name of a node's table. A blank node code names the level's table
// with its prefix and the data suffix alone; a code that cannot stand in a table
// name gives an empty text (the counter then belongs to no table). The
// company-wide LevelExecutive table ignores the code.
QString outletCounterTableName(schema::OutletLevel level, const QString &nodeCode = {});

using geography::OutletCounter;

// Adds one to, or takes one off, the counter of `keyCode` in the node's table.
// `outletTypes` is the code list the clean-up pass keeps rows to; without one
// (the list could not be read) the pass does not run, since it would empty
// every counter. A blank key (a customer without an outlet type) has no
// counter: nothing is made, changed or cleaned up. Returns false when the node
// names no table (nothing done).
bool UpdateOutletPosition(engine::Database &db, const OutletCounter &counter, const QString &keyCode,
                          CounterStep step, const std::optional<std::vector<QString>> &outletTypes);
// The same with any change: the counter of `keyCode` moves by `change` (the
// rows of several customers moved at once), with the same upkeep.
bool adjustOutletPosition(engine::Database &db, const OutletCounter &counter, const QString &keyCode, int change,
                          const std::optional<std::vector<QString>> &outletTypes);

struct OutletPositionRow {
    QString keyCode;        // as stored
    double totalOpenOutlets = 0;
};

// Every row of a stored outlet-position table in KeyCode order; nothing when the
// table cannot be read.
std::optional<std::vector<OutletPositionRow>> outletPositionRows(engine::Database &db, const QString &table);

} // namespace cc::master::outlets
