// The baseline of the wire benchmarks: a minimal one-thread echo server over the same
// frames (epoll, non-blocking sockets, listen backlog 1024). It answers each request
// frame with a reply frame holding the request's text. Whatever the server costs
// beyond it is the server's own.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace cc::bench {

class EchoServer {
public:
    EchoServer();   // listens on a free loopback port and serves in its own thread
    ~EchoServer();
    std::uint16_t port() const { return port_; }

private:
    void run();
    int listener_ = -1;
    int epoll_ = -1;
    int wake_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace cc::bench
