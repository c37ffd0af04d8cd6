// A file that is thrown away rather than opened again (the part of an export
// cut short), removed with everything the engine keeps beside it under its
// name: its journal, and what a commit of several files that a kill cut short
// left (the kept journal "<file>-journal-ccheld", the note "<file>-ccset", the
// set journal "<file>-ccsuper"; see SetJournal.h). The other files of such a
// set are first given back their kept journals, so that each rolls back when
// it is next opened, as the set's recovery would have done: removing the set
// journal alone would leave them holding half of the set.
//
// Run while no handle has the file or a file of its set open; the connection
// the engine keeps open a while after the file's last handle closed is let
// go of first.
//
// What cannot be removed (a folder that no longer lets its files go, a
// folder standing in a file's place) stays, and the caller is told each such
// name, so that it can try again later; a file that is not there is gone.
#pragma once

#include <QString>
#include <QStringList>

namespace cc::engine {

// The files that stay: each one there that could not be removed, once;
// empty when everything is gone.
[[nodiscard]] QStringList discardFile(const QString &path);

// The names of what discardFile() removes beside `path` (tests).
QStringList engineFilesBeside(const QString &path);

} // namespace cc::engine
