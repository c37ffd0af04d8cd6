// The measurements of the wire benchmark. Each returns named figures of one run.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace cc::bench {

using Figures = std::map<std::string, double>;

// What a client sends and the start of the reply it expects.
struct Target {
    std::uint16_t port = 0;
    std::string request;
    std::string replyStart;
};

// `clients` clients each making round trips for `seconds`: round trips per second,
// latency p50/p99 in ms, wrong replies; with `cpuMicros` (the server's CPU time so
// far), the server's CPU time per round trip, a figure the machine's load moves less.
Figures roundTrips(const Target &target, int clients, double seconds,
                   long long (*cpuMicros)(const void *context) = nullptr, const void *context = nullptr);

// `count` clients connecting at the same moment, each sending one request: the time
// from the connect to the reply, p50/p99/max in ms, and how many were answered.
Figures simultaneousConnects(const Target &target, int count);

// One client sending `requests` requests without reading a reply, while a probe client
// makes a round trip every few ms; then the flooding client resets its connection.
// `residentKb` reads the server's resident and peak memory (kB) when given.
struct MemoryProbe {
    long (*resident)(const void *context) = nullptr;
    long (*peak)(const void *context) = nullptr;
    const void *context = nullptr;
};
Figures noReader(const Target &target, const Target &probe, int requests, const MemoryProbe &memory);

// One client sending `requests` requests in one burst and reading every reply;
// then the server's memory once it is idle again.
Figures burst(const Target &target, int requests, const MemoryProbe &memory);

} // namespace cc::bench
