// The turns of the connections of one thread. A connection whose bytes arrive
// while nothing of it waits takes its turn at once, as the loop sees them: it
// reads a bounded amount and hands on a few requests, which usually is all it
// sent (a client that asks one thing at a time is never held behind another's
// backlog). One left with more asks for another turn and is queued behind the
// others waiting; a pass over the queue, a call posted to the event loop,
// gives them their turns in the order they asked until the pass has had its
// time. The rest wait for the next pass, which comes after the loop has looked
// at its sockets and timers: a new connection, a termination signal or a
// commit gets in between passes however many connections press.
#pragma once

#include "platform/os/NextLoopTurn.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>

namespace cc::net {

class Connection;

// The time a pass gives to the connections' turns.
inline constexpr std::chrono::milliseconds kPassBudget{20};

class TurnQueue {
public:
    // The queue of the calling thread.
    static TurnQueue &ofThisThread();

    // Queues the connection behind those waiting (a connection asks only when
    // it is not queued already).
    void enqueue(const std::shared_ptr<Connection> &connection);
    std::size_t waiting() const { return waiting_.size(); }

    // True once the program's end has begun or its signal has come: from then
    // on no connection reads or hands on anything more.
    static bool endUnderWay();

private:
    static void pass();
    void serve();
    std::deque<std::weak_ptr<Connection>> waiting_;
    cc::os::NextLoopTurn next_{&TurnQueue::pass};
};

} // namespace cc::net
