// Turns a failure of the engine below into the engine error the system
// expects (numbers of the original engine). Internal to the engine layer.
#pragma once

#include "platform/engine/DbError.h"

struct sqlite3;

namespace cc::engine {

// The DbError for result code `rc` with the engine message `message`; `sql` is
// the statement that failed (quoted in syntax errors).
DbError mapSqliteError(int rc, const QString &message, const QString &sql = {});

// Throws the mapped error of the last failure on `db`.
[[noreturn]] void throwSqliteError(sqlite3 *db, int rc, const QString &sql = {});

} // namespace cc::engine
