// The measurements of the wire benchmark with clients that press the server
// harder than it serves (tests/support/PressingPeers.h): how long a
// well-behaved client waits beside them, and how long the server takes from
// SIGTERM to its exit while they press on.
#pragma once

#include "wire/LoadModes.h"

#include <QString>

#include <cstddef>

namespace cc::bench {

// `connections` connections each pipelining `requests` "@@FindUserID@@" and
// never reading a reply, beside a well-behaved client (connected and answered
// once before) that asks again every few ms for `seconds`: its first, longest
// and median wait; then SIGTERM to exit.
Figures pipeliningBeside(const QString &program, int connections, int requests, double seconds);

// `connections` connections sending 64 KB blocks (of junk, or of whole
// "@@FindUserID@@" frames) as fast as the network takes them; SIGTERM 1.5 s
// in: the time to exit, its code and its closing line.
Figures floodAtTheEnd(const QString &program, int connections, bool wholeFrames);

// `connections` connections each sending `bytesEach` bytes of the smallest
// frames (a header and one character, each refused) and never reading a
// reply: the server's peak resident memory while they press, and its memory
// once every one of them has closed.
Figures memoryBesidePipelining(const QString &program, int connections, std::size_t bytesEach);

// `rounds` rounds on one server, each of `connections` connections that
// pipeline `requests` "@@FindUserID@@" and never read a reply, held
// `holdSeconds`, then closed: the server's resident memory before the first
// round, at the peak of each round, and `afterSeconds` after its peers left.
// With `steadyEveryMs` above 0, an ordinary client (connected and answered
// once before) sends "@@FindUserID@@" that often through all the rounds and
// waits for each reply: its longest wait while the peers press, and its
// longest wait once they have left (when the server gives back what they held).
Figures memoryOverRounds(const QString &program, int rounds, int connections, int requests, double holdSeconds,
                         double afterSeconds, int steadyEveryMs);

// `connections` connections each asking for the list of accounts and sending
// `heldBytes` of "@@FindUserID@@" behind it without acknowledging the list's
// first row (within the look-ahead, which the server reads on for that
// acknowledgement), held `holdSeconds` once the server has taken them in,
// then closed; with `steadyEveryMs` above 0, beside an ordinary client asking
// that often: the server's resident memory before, at the peak while they
// hold, and `afterSeconds` after they left; the client's longest wait while
// they press and once they have left.
Figures memoryBesideLookAheads(const QString &program, int connections, std::size_t heldBytes, double holdSeconds,
                               double afterSeconds, int steadyEveryMs);

// `connections` connections, 200 to a sending thread, flooding whole
// "@@FindUserID@@" frames and reading their replies; a client that connects
// 1 s later: the wait for its first reply; then SIGTERM to exit.
Figures newClientBesideFloods(const QString &program, int connections);

} // namespace cc::bench
