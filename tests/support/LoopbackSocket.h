// A plain socket connected to a port of this machine, for the test clients
// that drive many connections from threads of their own, and the two ends of
// a connection for tests of what runs on one.
#pragma once

#include <cstdint>

namespace cc::test {

// A non-blocking descriptor connected to 127.0.0.1:`port`; -1 when the
// connection failed. `receiveBuffer` > 0 sets its receive buffer first (a
// small one keeps the server's replies waiting on its side).
int connectLoopback(std::uint16_t port, int receiveBuffer = 0);

// Two ends of a new loopback TCP connection, both blocking: the one a
// listener accepted (as a server accepts its clients) and its peer's.
struct LoopbackEnds {
    int accepted = -1;
    int peer = -1;
};
LoopbackEnds connectedLoopbackEnds();

} // namespace cc::test
