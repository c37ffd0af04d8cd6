// Carries out a translated statement that changes data or definitions.
// Internal to the engine layer.
#pragma once

#include "platform/db/SqlTranslator.h"

#include <QVariantList>

namespace cc::db {

class Connection;

// Returns the number of rows the statement changed (added rows for the
// copy statements).
int runStatement(Connection &connection, const ParsedStatement &statement,
                 const QVariantList &params);

} // namespace cc::db
