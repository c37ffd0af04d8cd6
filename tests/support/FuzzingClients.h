// Clients that send the server random requests over every command text of
// its services: each opens a connection to one of the services, pipelines up
// to a given number of requests (a command of that service's table at its
// match position, behind it a random body of up to a given size), ends its
// side after sending on a given share of the connections (a half-close), reads
// and drops what comes back for a short while or until the server closes, and
// opens the next connection. Plain sockets, each client on a thread of its
// own, so that the caller's thread stays free to end the server meanwhile.
// Used by the benchmark of the program's end (bench/end_under_fuzzing.cpp).
#pragma once

#include "net/Family.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace cc::test {

// One service as the fuzzing clients see it: its port, the password of its
// requests and the start of each request they may send (the command at its
// match position).
struct FuzzTarget {
    std::uint16_t port = 0;
    std::string password;
    std::vector<std::string> commands;
};

struct FuzzPlan {
    int clients = 8;                      // threads, each one connection at a time
    int maxPipelined = 50;                // requests per connection, 1 to this
    std::size_t maxBody = 300 * 1024;     // bytes of a request's body, 0 to this
    int halfClosePercent = 30;            // connections that end their side after sending
    unsigned seed = 1;
};

// The starts of the requests of a service's table: each command text at its
// match position (what stands before it is random), the whole-text commands
// as they are.
std::vector<std::string> commandStartsOf(net::Family family);

class FuzzingClients {
public:
    // `versionTag`: the server's, as its frames carry it (padded to 20 here).
    FuzzingClients(std::vector<FuzzTarget> targets, std::string versionTag, FuzzPlan plan);
    // Stops the clients and closes their connections.
    ~FuzzingClients();
    FuzzingClients(const FuzzingClients &) = delete;
    FuzzingClients &operator=(const FuzzingClients &) = delete;

    // Requests sent whole so far, over all clients.
    std::uint64_t requestsSent() const { return requests_; }
    // Stops the clients (joins their threads; their connections close).
    void stop();

private:
    void run(int client);

    std::vector<FuzzTarget> targets_;
    std::string tag_;
    FuzzPlan plan_;
    std::atomic<std::uint64_t> requests_{0};
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> threads_;
};

} // namespace cc::test
