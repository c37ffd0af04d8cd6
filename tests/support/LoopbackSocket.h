// A plain socket connected to a port of this machine, for the test clients
// that drive many connections from threads of their own.
#pragma once

#include <cstdint>

namespace cc::test {

// A non-blocking descriptor connected to 127.0.0.1:`port`; -1 when the
// connection failed.
int connectLoopback(std::uint16_t port);

} // namespace cc::test
