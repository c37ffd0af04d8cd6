// A plain socket connected to a port of this machine, for the test clients
// that drive many connections from threads of their own.
#pragma once

#include <cstdint>

namespace cc::test {

// A non-blocking descriptor connected to 127.0.0.1:`port`; -1 when the
// connection failed. `receiveBuffer` > 0 sets its receive buffer first (a
// small one keeps the server's replies waiting on its side).
int connectLoopback(std::uint16_t port, int receiveBuffer = 0);

} // namespace cc::test
