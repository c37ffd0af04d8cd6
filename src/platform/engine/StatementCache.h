// Prepared statements kept for reuse, per open file and SQL text: a request path that
// runs the same statement again takes it ready-made instead of preparing it anew.
// Only the files the engine keeps open take part; their statements are finalized
// before the file closes. Internal to the engine layer.
#pragma once

#include <QString>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace cc::engine {
struct StatementNotes;
}

namespace cc::engine::statementcache {

// Statements on `db` are kept from now on.
void enable(sqlite3 *db);
// Finalizes the statements kept for `db` and stops keeping them; before it closes.
void release(sqlite3 *db);

// A kept statement of this text, reset and without bindings, with the notes it was
// kept with; nullptr when none waits.
sqlite3_stmt *take(sqlite3 *db, const QString &sql, std::shared_ptr<const StatementNotes> *notes = nullptr);
// Keeps a statement that is done with (reset and cleared here), and the notes made on
// it; false when it is not kept (the file does not take part, or enough are kept):
// the caller finalizes it.
bool give(sqlite3 *db, const QString &sql, sqlite3_stmt *stmt,
          std::shared_ptr<const StatementNotes> notes = {});

// A definition (CREATE, DROP, ALTER) ran on some file: every kept statement is
// finalized, as the columns it describes before its first step may have changed.
void forgetAll();

// True for the text of a definition statement.
bool isDefinition(const QString &sql);

// Statements kept for `db` (tests).
int keptCount(sqlite3 *db);

} // namespace cc::engine::statementcache
