// Carries out a translated statement that changes data or definitions.
// Internal to the engine layer.
#pragma once

#include "platform/engine/ColumnDecl.h"
#include "platform/engine/SqlTranslator.h"

#include <QList>
#include <QVariantList>

namespace cc::engine {

class FileConnection;
class Statement;

// The declarations of a query's result columns, as SELECT ... INTO makes its
// new table of them (none required): like their source columns, expressions
// as numbers or texts after their value in the row the query stands on
// (`hasRow`: it stands on its first row; a query without rows: numbers).
QList<ColumnDecl> declaredColumns(const Statement &query, bool hasRow);

// Returns the number of rows the statement changed (added rows for the
// copy statements).
int runStatement(FileConnection &connection, const ParsedStatement &statement,
                 const QVariantList &params);

} // namespace cc::engine
