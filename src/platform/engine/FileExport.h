// The copy of a whole database file into a new one (compaction, a password
// added or removed): every table with its rows, every index, view and
// trigger, in the order of the file's schema, in one transaction.
//
// The engine below re-reads the whole schema of a file after each definition
// made in it, so a file made definition by definition costs the square of its
// tables (a file of twenty thousand tables and indexes: many minutes). The
// copy therefore keeps the new file's schema table short while it makes the
// definitions: each definition's schema rows are moved aside as soon as it
// is made, and all of them are written back, in the source's order, before
// the commit. The new file's own schema in memory stays whole all along. The
// copy costs what its pages and tables cost, once each. Internal to the
// engine layer.
#pragma once

#include "platform/engine/FreePages.h"
#include "platform/engine/StopCheck.h"

#include <QByteArray>
#include <QString>

struct sqlite3;

namespace cc::engine {

// The new file attached as `alias`, before anything is written to it: its page
// size and free-page mode. An encrypted file keeps the page size the engine
// opens every encrypted file with (the source has it too, unless it had no
// password); a file without one keeps the source's.
void shapeNewFile(sqlite3 *db, const QByteArray &alias, bool encrypted, FreePageMode mode);

// Removes a new file that was not finished, with its journal.
void removeNewFile(const QString &target);

// Copies the connection's main file into the new file `target`, encrypted
// with `rawKey` (empty: none), with the main file's page size. `mode`: how
// the new file keeps its free pages. A failure or a stop (err::Stopped)
// removes `target`; the main file is only read. Returns the new file's space.
FileSpace exportDatabase(sqlite3 *db, const QString &target, const QByteArray &rawKey, FreePageMode mode,
                    const StopCheck &stop = StopCheck());

} // namespace cc::engine
