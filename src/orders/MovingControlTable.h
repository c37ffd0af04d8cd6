// The moving-control codes of the current database ("ServerMasterMovingControl" +
// suffix): per code a description and LongMoving, the days a pending order may wait.
// Code "01" sets the expiry of the pending orders.
#pragma once

#include <QString>

#include <optional>

namespace cc::engine {
class Database;
}

namespace cc::orders {

inline constexpr auto kExpiryControlCode = "01";

QString movingControlTableName();

// LongMoving of the code's first row; nothing when there is none. `create` makes a
// missing table (inside the caller's write step); without it a missing table reads
// as no row.
std::optional<int> findLongMoving(engine::Database &db, const QString &code, bool create);

// Edits the code's row, or adds it; the table is made when missing.
void saveMovingControl(engine::Database &db, const QString &code, const QString &description, qint16 longMoving);

} // namespace cc::orders
