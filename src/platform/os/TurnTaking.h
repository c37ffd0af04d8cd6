// Turn-taking for long work on the server's one thread. A coroutine that reads
// or computes for a long time in one go (a figure over a whole period, a
// listing passing thousands of customers) keeps every other connection waiting
// until it next suspends. Such work offers a turn now and then: once it has run
// for longer than a slice since it last suspended, offer() suspends it, so the
// events queued meanwhile (other clients' requests, acknowledgements, timers)
// run before it goes on. Offers within the slice cost a clock read and do not
// suspend. The works that offered wait in one line: each turn of the event
// loop goes on with one of them, in the order they offered, so the other
// events wait behind one slice of long work, not one slice per long work
// running at once. While postings wait to write, their line gives the long
// works their turns instead (setWritesWaiting, giveLongWorkATurn).
//
// At the program's end nothing gives turns any more: once its connections are
// gone, endLongWorkTurns() resumes every work waiting in the line, and each
// offer() from the end's beginning on answers "stop" without waiting, so that
// every work unwinds before the files close and none stays suspended. A work
// told to stop sends nothing more, whether its connection is still open or
// not: the request that owns the TurnTaking looks at stopped() before it
// sends its end marker or its result, for a stopped work leaves no rows, or a
// figure of part of them, that would read as a whole answer.
//
// The slice is the setting [Server] TurnSliceMilliseconds (30 by default; at
// least 1). [Server] TestPauseMicroseconds (0 by default, for tests only) makes
// every pause() stand still that long, as a slow disk or a much larger file
// would, so a test can show the turns with a small fixture.
//
// One TurnTaking belongs to one piece of work (one request); it holds no state
// shared between connections.
//
// The same slice bounds the write steps the server runs before it lets others
// in (platform/engine/WriteTurn.h). [Server] TestWritePauseMicroseconds (0 by
// default, for tests only) makes every write step stand still that long, as a
// write to a much larger file would.
#pragma once

#include <QCoro/QCoroTask>
#include <QElapsedTimer>

#include <chrono>

namespace cc::os {

// The slice from the settings.
std::chrono::milliseconds turnSlice();

// The test pause of one write step; nothing unless the setting asks for it.
void writeStepTestPause();

// Postings wait for their turn to write (platform/engine/WriteTurn.h), or no
// longer. While they do, the long works get their turns from the postings'
// line, through giveLongWorkATurn(), and from nowhere else.
void setWritesWaiting(bool waiting);

// Gives the first long work waiting for a turn its slice now; false when none
// waits. The postings' line calls it at one turn of the loop in four, in
// place of a slice of writes, so that their replies come first and a long
// work still goes on.
bool giveLongWorkATurn();

// The program's end (os::beginProgramEnd() has been called, and the
// connections of the works are gone): every work waiting in the line is
// resumed now, in the order they offered, and told to stop.
void endLongWorkTurns();

class TurnTaking {
public:
    // The slice from the settings.
    TurnTaking();
    explicit TurnTaking(std::chrono::milliseconds slice);

    // True when the work has run for longer than the slice since it last suspended.
    bool due() const;
    // Waits in the line when due(); the clock starts again after it. True: the
    // work goes on. False once the program's end has begun (at once, or when
    // the end resumes it from the line): the work stops and sends nothing
    // more, for its connection is gone and nothing would give it a turn again.
    [[nodiscard]] QCoro::Task<bool> offer();
    // After a wait of the work's own (for another work's read, for a lock), as
    // an offer would answer, without offering a turn: false once the program's
    // end has begun, and stopped() from then on.
    [[nodiscard]] bool goesOn();
    // True once an offer (or goesOn()) has answered false: the frames the work
    // returns to end too, instead of going on with what a stopped callee left,
    // and the request sends nothing more, neither its end nor its result, for
    // what the work left is not whole.
    bool stopped() const { return stopped_; }
    // The work suspended on something else (a peer's acknowledgement): the clock
    // starts again.
    void suspended();

    // The test pause of one unit of work (a page, a row run of a figure); nothing
    // unless the setting asks for it.
    void pause() const;

    std::chrono::milliseconds slice() const { return slice_; }
    // How many times offer() suspended.
    int turnsGiven() const { return turnsGiven_; }

private:
    std::chrono::milliseconds slice_;
    std::chrono::microseconds testPause_{0};
    QElapsedTimer sinceSuspended_;
    int turnsGiven_ = 0;
    bool stopped_ = false;
};

} // namespace cc::os
