// Turns to write. Every write step of a turn of the event loop is committed
// together once the turn's work is done (GroupCommit.h), and the replies of
// the turn's requests wait for that commit; so do the acknowledgements and
// requests of every other client that arrive meanwhile. When many requests
// that write are ready at once (an evening's calls), a turn that ran them all
// would keep everyone waiting for all of them.
//
// A request that writes therefore awaits its turn first:
//
//     co_await engine::turnToWrite();
//     ... reads that decide the writes, then the write step ...
//
// The turn is given at once while the write steps since the last commit took
// less than a slice together (os::turnSlice(), [Server] TurnSliceMilliseconds)
// and no other request waits for one. Otherwise the request waits in line:
// the writes so far are committed (their replies go out), and each following
// turn of the loop begins with a slice of the line, in the order the requests
// came, committed at its end, before the events found ready at that turn are
// served (other clients' requests and acknowledgements). Every fourth turn
// of the loop goes instead to a long request waiting for its turn
// (os::giveLongWorkATurn()), so that a listing or a figure still goes on; a
// turn never holds both. Nothing is written before a turn is given, so
// nothing is confirmed before its commit.
//
// A turn comes with the answer whether the request may still write: once the
// program's end has begun (os::programEnding(), the one moment every write
// looks at, from SIGTERM or SIGINT on: WriteStep.h) every request that asks is
// told no, and the end
// resumes those waiting in line at once (endWriteTurns()) with the same
// answer; such a request writes nothing, so nothing is stored that its client
// was not confirmed (the client sends it again to the next start).
//
// Without an event loop in the thread every turn is given at once. For tests,
// [Test] HoldWritesWhileFileExists holds every turn while the file it names
// exists, so that a test decides when the postings it sent may write.
#pragma once

#include <coroutine>

namespace cc::engine {

class WriteTurn {
public:
    bool await_ready() const;
    void await_suspend(std::coroutine_handle<> waiting) const;
    // True: the turn is given; false: the program ends and nothing may be written.
    [[nodiscard]] bool await_resume() const noexcept;
};

// A request's turn to write, to be awaited before its reads and writes.
inline WriteTurn turnToWrite()
{
    return {};
}

// The program's end has begun: the requests waiting in line are resumed now,
// each told that it gets no turn (as is every request that asks from now on).
// (A request that was given its turn earlier and waited since, for its
// database say, writes nothing either: it looks at os::programEnding().)
void endWriteTurns();

} // namespace cc::engine
