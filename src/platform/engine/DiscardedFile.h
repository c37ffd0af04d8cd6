// A file that is thrown away rather than opened again (the part of an export
// cut short), removed with everything the engine keeps beside it under its
// name: its journal, and what a commit of several files that a kill cut short
// left (the kept journal "<file>-journal-ccheld", the note "<file>-ccset", the
// set journal "<file>-ccsuper"; see SetJournal.h). The other files of such a
// set are first given back their kept journals, so that each rolls back when
// it is next opened, as the set's recovery would have done: removing the set
// journal alone would leave them holding half of the set.
//
// Run before any handle opens the file or a file of its set.
#pragma once

#include <QString>
#include <QStringList>

namespace cc::engine {

void discardFile(const QString &path);

// The names of what discardFile() removes beside `path` (tests).
QStringList engineFilesBeside(const QString &path);

} // namespace cc::engine
