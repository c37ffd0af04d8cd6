// The default pass of a structure upgrade: the start values written into the
// rows a table already holds. Internal to the upgrade runner.
#pragma once

#include "schema/Upgrade.h"
#include "schema/UpgradeRunner.h"

#include <QString>

namespace cc::engine {
class Database;
}

namespace cc::schema::detail {

// Writes the defaults into every row or into the first row (in stored order)
// of `table`; a table without rows gets nothing. Each value goes only where the
// cell is null unless the default says Always. Failures raise engine::DbError.
void writeDefaults(engine::Database &db, const QString &table, DefaultRows rows,
                   const std::vector<DefaultValue> &defaults, const UpgradeContext &context);

} // namespace cc::schema::detail
