// Carries out a translated statement that changes data or definitions.
// Internal to the engine layer.
#pragma once

#include "platform/engine/SqlTranslator.h"

#include <QVariantList>

namespace cc::engine {

class FileConnection;

// Returns the number of rows the statement changed (added rows for the
// copy statements).
int runStatement(FileConnection &connection, const ParsedStatement &statement,
                 const QVariantList &params);

} // namespace cc::engine
