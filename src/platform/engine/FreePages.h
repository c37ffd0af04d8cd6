// The free pages of a database file: how many it has, and how it can give
// them back.
//
// A file made in the engine's incremental mode gives its free pages back in
// place: pages from the end of the file move into the free ones and the file
// is cut short, in time that follows the pages moved. Any other file gives
// them back only by a copy of the whole file into a new one. The mode is
// chosen when a file is made (before its first table), or changed by such a
// copy.
#pragma once

#include "platform/engine/StopCheck.h"

#include <QtGlobal>

struct sqlite3;

namespace cc::engine {

enum class FreePageMode {
    Plain,       // free pages stay in the file until it is copied
    Incremental, // free pages can be given back in place
};

struct FileSpace {
    qint64 pages = 0;     // the file's pages, free ones included
    qint64 freePages = 0; // pages on the file's free list
    FreePageMode mode = FreePageMode::Plain;
};

class StopOnCheck;

// The space of the file `schema` ("main" or an attached file's alias) of `db`.
FileSpace fileSpaceOf(sqlite3 *db, const char *schema = "main");

// Gives every free page of the connection's main file back in place (the
// file is in incremental mode), a few thousand pages at a time (a fraction of
// a second each), each step a transaction of its own: a crash or a stop keeps
// the steps done and rolls back the one in hand. Returns the pages given back;
// `stop.stopped()` tells whether the check stopped it. Raises DbError on other
// failures.
qint64 giveBackFreePages(sqlite3 *db, StopOnCheck &stop);

} // namespace cc::engine
