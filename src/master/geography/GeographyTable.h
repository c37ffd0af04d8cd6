// Every statement on the five geography tables (ServerGeographicArea ...
// ServerGeographicSubRoute + data suffix). Codes reach SQL as bound parameters;
// text compares as the engine compares it (letter case and trailing blanks do
// not count), so the Under columns, stored with the blanks they arrived with,
// match trimmed codes. Every function raises the engine's DbError when a table
// cannot be read or written; the writers run inside their caller's write step.
#pragma once

#include "master/geography/GeographyRecords.h"
#include "schema/Layouts.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace cc::engine {
class Database;
}

namespace cc::master::geography {

// The stored name of a level's table: its base name and the data suffix.
QString geographyTableName(const schema::TableLayout &level);
// The layout of a level number of the delete request (0 Area ... 4 SubRoute);
// nullptr outside 0-4.
const schema::TableLayout *geographyLevel(int level);

// The number of rows of the table.
int countGeographyRows(engine::Database &db, const QString &table);
// The row whose Code is `code`; nothing when there is none.
std::optional<GeographyRow> findGeography(engine::Database &db, const QString &table, const QString &code);

// What a save changed.
struct SavedOutcome {
    std::optional<QString> refusedField; // the field the save's check refused: nothing was written
    QString previousSalesman;   // the row's HandleBySalesman before the save, trimmed of blanks; empty for a new row
    int rowCount = 0;           // rows of the table after the save
    std::optional<int> subRoute;                  // the sub-route's new PotentialCustomer (roll-up saves)
    std::array<std::optional<int>, 4> ancestors;  // area, depot, stock point, route: their new values, when found
};

// What a save may store, decided from the row of its code as stored (nothing
// for a new code): the field it refuses, or nothing.
using SaveCheck = std::function<std::optional<QString>(const std::optional<GeographyRow> &stored)>;

// Stores the row (edits the row of its code, or adds one), once `check` (when
// given) has passed the row as stored: a refusal writes nothing and comes back
// as `refusedField`. With `rollUp` (a save naming the sub-route table)
// PotentialCustomer becomes the record's figure and the difference to the
// stored one is added to the area, depot, stock point and route whose Code is
// the sub-route's Under field (each found row rewritten, also for a difference
// of 0); otherwise an existing row keeps its figure and a new row gets 0. A
// figure outside the 32-bit range raises.
SavedOutcome saveGeography(engine::Database &db, const schema::TableLayout &level, const SavedGeography &saved,
                           bool rollUp, const SaveCheck &check = SaveCheck());

// Deletes the level's row of `code`; false when there is none or the table is missing.
bool deleteGeography(engine::Database &db, const schema::TableLayout &level, const QString &code);
// Deletes from every level below `level` the rows whose Under column of that
// level is `code` (an area's depots, stock points, routes and sub-routes ...),
// read as the counters read it (a blank in front is no part of it).
// A level table that does not exist holds nothing to delete.
void deleteGeographyUnder(engine::Database &db, schema::GeographyLevel level, const QString &code);

// Which rows of a level a list sends, always in Code order.
struct ListSelection {
    enum class Kind { Whole, CodePrefix, CodeEqual, ByParents } kind = Kind::Whole;
    QString code;         // the prefix or the code
    QStringList parents;  // UnderArea, UnderDepo, UnderStockPoint, UnderRoute: the first 1 to 4
};
// The rows of the selection; empty when the table does not exist.
std::vector<GeographyRow> geographyList(engine::Database &db, const QString &table, const ListSelection &selection);

} // namespace cc::master::geography
