// Creation of a missing database file: empty, keyed with the creation password
// of its family, with the general collating order of code page 1252, in the
// engine's incremental mode (its free pages are given back in place when it is
// compacted).
#pragma once

#include "db/PasswordFamilies.h"

#include <QString>

namespace cc::db {

// `CreateDatabaseIfMissing`: creates `path` when no file is there, unless a
// replacement of the file stands unfinished (its file set aside or staged,
// or the journal of a set naming it: replacementCopiesBeside): a line on
// standard error names them, and nothing is made. A file that
// exists is never touched, whatever its password; every failure (no folder, no
// room) is ignored: the open that follows reports it. The one exception is the
// refusal of the program's end (engine::err::ProgramEnds, once the end has
// begun): it is thrown, for the open that follows would report the file
// missing, a fault that is not there. The new file is closed again at once;
// other handles of workspace 0 are left alone.
void CreateDatabaseIfMissing(const QString &path, PasswordFamily family);

} // namespace cc::db
