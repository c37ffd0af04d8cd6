// The man-power table, ServerMasterManPower with the data suffix, in the current
// database: every statement on it. Codes reach SQL as bound parameters and compare
// as the engine compares text (letter case and trailing blanks do not count).
// Failures raise the engine's DbError; functions that say so take a missing table
// as an empty one.
#pragma once

#include "db/RowCopy.h"
#include "master/ManPowerRecords.h"

#include <QString>

#include <optional>
#include <vector>

namespace cc::engine {
class Database;
}

namespace cc::master {

QString manPowerTableName();

// Which member holds which column.
const cc::db::RowCopy<ManPower> &manPowerColumns();

// The row of the code; nothing when there is none. A missing table raises.
std::optional<ManPower> findManPower(cc::engine::Database &db, const QString &code);

// Every man-power in Code order; empty when the table is missing.
std::vector<ManPower> allManPower(cc::engine::Database &db);

// The number of man-power rows; 0 when the table is missing.
qsizetype manPowerCount(cc::engine::Database &db);

enum class SaveVerdict { Stored, VanTaken };

// Adds or changes the man-power of the record's code (a new one gets a Stamp of
// one blank; an existing one keeps its Stamp). A van other than "$na$" that
// another man-power holds refuses the save (nothing stored). A van or percentage
// that its column cannot take is left out; any other value that its column cannot
// take raises, and nothing is stored. The table is created when it is missing.
SaveVerdict saveManPower(cc::engine::Database &db, const ManPower &manPower);

enum class DeleteOutcome { Deleted, KeptForItsPlace, NotFound };

// Deletes the man-power of the code unless its Stamp shows a place in the hierarchy.
DeleteOutcome deleteManPowerUnlessPlaced(cc::engine::Database &db, const QString &code);

// Rewrites the Stamp (and, when given, the name) of an existing man-power; false
// when there is no such man-power.
bool setManPowerPlace(cc::engine::Database &db, const QString &code, const QString &stamp,
                      const std::optional<QString> &name = std::nullopt);

} // namespace cc::master
