// Replaces a set of files all together or not at all (the restore of a
// back-up).
//
//  1. Staging: every source is copied beside its destination under the staged
//     name (<destination>.new$). A failure removes the staged copies: nothing
//     has changed.
//  2. The journal (a list of the destinations, in the program folder) is
//     written: from here on the replacement is complete as far as data go.
//  3. Swap: per destination, the live file is renamed aside and the staged
//     copy takes its name. A failure swaps back what was swapped and removes
//     the staged copies; if even that fails, the journal stays and the next
//     start finishes the replacement (recoverMaintenanceLeftovers).
//  4. The aside files are deleted, then the journal.
#pragma once

#include <QList>
#include <QString>

namespace cc::db {

struct FileReplacement {
    QString source;
    QString destination;
};

// Runs the four steps. True when every destination holds its source's bytes;
// false when nothing changed (or, after a failed swap-back, when the next
// start will complete it). `error` receives the failed step's text.
bool replaceFilesAllOrNone(const QList<FileReplacement> &files, QString *error = nullptr);

// The journal of an unfinished replacement: <program folder>/$replace$.lst.
QString replacementJournalPath();

// Finishes a replacement whose swap was interrupted: every staged copy still
// waiting takes its destination's name, then the aside files and the journal
// are deleted. Does nothing when there is no journal.
void finishInterruptedReplacement();

} // namespace cc::db
