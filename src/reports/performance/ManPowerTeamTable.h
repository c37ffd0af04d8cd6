// What the figures read of the man-power table (ServerMasterManPower + suffix,
// current database): its size, the salesmen of a sales team and a salesman's
// van. A salesman is a row whose ManPowerTitle holds "salesman" in any case.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace cc::engine {
class Database;
}

namespace cc::reports::performance {

QString manPowerTableName();

// The number of rows; nothing when the table is missing.
std::optional<int> countManPower(cc::engine::Database &db);

// The table made from its declared layout (a write step of its own).
void createManPowerTable(cc::engine::Database &db);

enum class TeamLevel { Level1, Level2 };

// The codes (trimmed) of the salesmen whose Stamp holds `head` at characters
// 25-36 (level 1) or 43-54 (level 2), in stored order; with `canvassVan`, only
// the salesmen of that van. Empty when the table is missing.
QStringList salesTeam(cc::engine::Database &db, TeamLevel level, const QString &head,
                      const std::optional<QString> &canvassVan = std::nullopt);

// The trimmed CanvassVan of the salesman with this code; nothing when no
// salesman has it.
std::optional<QString> salesmanVan(cc::engine::Database &db, const QString &code);

} // namespace cc::reports::performance
