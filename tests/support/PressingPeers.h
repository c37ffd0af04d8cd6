// Clients that press the server harder than it serves: many connections, each
// sending its bytes as fast as the network takes them and never reading a
// reply (or reading and dropping every one). Plain sockets driven by a thread of their own, so that they cost
// little and leave the caller's thread free to play a well-behaved client or
// to end the server. Used by the integration tests and the wire benchmark.
#pragma once

#include "support/WhileItWorks.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace cc::test {

class PressingPeers {
public:
    enum class Sending {
        Once,  // the bytes once on each connection (pipelined requests)
        Again, // the bytes again and again until stopped (a flood)
        AgainReading, // a flood that reads (and drops) every reply as it comes
    };

    // Opens `count` connections to the loopback port and starts sending
    // `bytes` on each.
    PressingPeers(std::uint16_t port, int count, std::string bytes, Sending how);
    // Stops sending and closes the connections.
    ~PressingPeers();
    PressingPeers(const PressingPeers &) = delete;
    PressingPeers &operator=(const PressingPeers &) = delete;

    // Connections opened.
    int connected() const { return int(descriptors_.size()); }
    // Bytes the network has taken so far, over all connections.
    std::uint64_t bytesSent() const { return sent_; }
    // True once the network has taken at least `bytes`, awaited while the
    // server reads (false once it has ended or idled first).
    bool sentAtLeast(std::uint64_t bytes, const WorkingProcess &server) const;
    // True once every connection has sent its bytes once, awaited as above.
    bool allSentOnce(const WorkingProcess &server) const;
    // Stops sending (the connections stay open).
    void stop();

private:
    void run();

    std::string bytes_;
    Sending how_;
    std::vector<int> descriptors_;
    std::atomic<std::uint64_t> sent_{0};
    std::atomic<int> sentOnce_{0};
    std::atomic<bool> stopping_{false};
    std::thread sender_;
};

// As many whole copies of `unit` as fit in `size` bytes (at least one): a
// block of whole frames.
std::string wholeCopies(const std::string &unit, std::size_t size);

} // namespace cc::test
