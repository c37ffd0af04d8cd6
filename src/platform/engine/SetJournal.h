// Commits the group transactions of several files as one set, so that after a
// kill every file holds the set's writes or none does.
//
// Each file commits with its own rollback journal, which the engine deletes at
// the end of the file's commit. During a set commit that deletion is turned
// into a rename to "<journal>-ccheld": the journal is kept until every file
// has committed. Before the first file commits, a set journal
// "<first file>-ccsuper" listing the files is written, and beside each file a
// note "<file>-ccset" naming the set journal. Removing the set journal is the
// set's commit point; the kept journals and notes are removed after it.
//
// Before a file is opened, recoverBeforeOpen() finishes what a kill
// interrupted: when the set journal is still there, every kept journal of the
// set is put back as the file's journal, so the engine rolls the file back
// when it is read; otherwise the kept journal is stale and removed.
// Internal to the engine layer.
#pragma once

#include <QString>

#include <functional>
#include <vector>

struct sqlite3;

namespace cc::engine {

class FileConnection;

namespace setjournal {

// Installs the engine's file layer that can keep journals (once per process,
// before the first file is opened).
void install();

// The form of a file's path under which the engine opens it and names its
// journal: absolute, with the folder's symbolic links resolved.
QString enginePath(const QString &path);

// Commits the members' group transactions as one set; on failure every member
// is rolled back (members already committed are rolled back from their kept
// journals) and the DbError is thrown. `sync`: flush the set's files to disk.
void commitSet(const std::vector<FileConnection *> &members, bool sync);

// Finishes an interrupted set commit that involves `path`.
void recoverBeforeOpen(const QString &path);
// Whether recoverBeforeOpen() has something to finish for the file.
bool hasLeftovers(const QString &path);

// For tests that interrupt a set commit: called with k after the k-th member
// has committed, and with the member count + 1 once the set journal is gone.
void setCommitProbe(std::function<void(int stage)> probe);

} // namespace setjournal
} // namespace cc::engine
