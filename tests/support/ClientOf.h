// A test client connected to an in-process test server with the server's own
// version tag and password.
#pragma once

#include "support/TestClient.h"
#include "support/TestServer.h"

namespace cc::test {

inline TestClient clientOf(const TestServer &server)
{
    return TestClient(server.port(), server.versionTag(), server.password());
}

} // namespace cc::test
