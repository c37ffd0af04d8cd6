// Group commit. The first write to a file in a turn of the event loop begins
// that file's group transaction; the write steps of the turn are savepoints
// inside it. Once per turn (and before anything closes, copies, compacts or
// re-keys a file) every group transaction is committed, as one set when more
// than one file was written: after a kill either every file of the set holds
// the turn's writes or none does (see SetJournal.h). Each ended step holds a
// ticket of its group; the commit settles the tickets: stored, or failed with
// every write of the group undone.
//
// The commit comes when the loop is about to wait, or a few milliseconds
// after the first write when it never is, and in both cases only once the
// loop has looked at its sockets after the turn of the first write: the
// clients that answered their last replies while that turn was served (their
// next requests wait in their sockets) are read, and their writes join it.
//
// Reads share a window: the first read of a file outside a transaction begins
// a read transaction that ends a few milliseconds later (or at a commit), so
// the further reads of that file meanwhile take no file lock of their own.
// A turn that reads for longer ends it at its first read after the window,
// whichever file that read is on, and the file read begins the next, so
// another process that waits to write to any of the files gets in. Anything
// else run on the file ends it first.
//
// Durability follows the setting [Database] Sync: Full (default), Normal or
// Off, the engine's synchronous levels. Internal to the engine layer.
#pragma once

#include <QString>
#include <QtGlobal>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;

namespace cc::engine {

class FileConnection;

struct CommitState
{
    bool settled = false;
    bool stored = false;
    QString failure;
    std::vector<std::coroutine_handle<>> waiting;
};

class GroupCommit
{
public:
    // Begins the connection's group transaction when it has none and
    // schedules the commit of this turn.
    static void join(const std::shared_ptr<FileConnection> &connection);

    // Ends every read transaction older than the window, on whatever file,
    // then begins the connection's read transaction of the window when it
    // has no transaction open (nothing when this thread has no event loop).
    // Called by the reads of record sets.
    static void holdReads(const std::shared_ptr<FileConnection> &connection);
    // Ends the window's read transaction on `db`, if it has one, before
    // something other than a read runs on it.
    static void endReadHold(sqlite3 *db);

    // The state every step ended in this turn shares.
    static std::shared_ptr<CommitState> currentState();

    // Commits every group transaction now. Refused (DbError WriteStepOpen)
    // while a step with writes is open; a failed commit settles the tickets
    // as failed and does not throw.
    static void commitNow();
    // Commits now unless a step is open (the step's own end schedules it).
    static void commitIfIdle();
    // Commits again and again while group writes are left and `again` answers
    // true (asked before each commit): each commit resumes the requests that
    // waited for it, and one of them may write again at once. True once no
    // group writes are left. Work that must begin with the group empty (a
    // transaction of its own on a file) empties it so.
    static bool commitWhilePending(const std::function<bool()> &again);

    // True while a file has uncommitted group writes.
    static bool pending();

    // How long the write steps ended since the last commit took, together:
    // what a request that writes now would wait behind before its reply.
    static std::chrono::nanoseconds stepTime();
    // Called by a write step as it ends.
    static void addStepTime(std::chrono::nanoseconds took);

    // The engine gave up a group transaction on its own (disk full, I/O
    // error): every write of the turn is gone; every other file's group is
    // rolled back too and the tickets fail.
    static void abandon(const QString &reason);

    // The engine's synchronous level from the settings: 0 off, 1 normal, 2 full.
    static int syncLevel();

    // Group commits this thread made (stored or failed), for the exit line.
    static qint64 commitCount();
};

} // namespace cc::engine
