// What the durable-write benchmarks share: their options (--clients, --seconds,
// --sync, --server) and the latency percentiles they print.
#pragma once

#include "wire/BenchOptions.h"

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace cc::bench {

struct DurableLoadOptions {
    int clients = 20;
    int seconds = 5;
    QString sync;   // the server's [Database] Sync
    QString server; // the ccserver to run, by default beside the benchmark
};

inline DurableLoadOptions durableLoadOptions(int argc, char **argv)
{
    DurableLoadOptions o;
    o.clients = std::max(1, std::atoi(option(argc, argv, "--clients", "20")));
    o.seconds = std::max(1, std::atoi(option(argc, argv, "--seconds", "5")));
    o.sync = QString::fromLatin1(option(argc, argv, "--sync", "full"));
    o.server = cc::bench::serverProgram(argc, argv);
    return o;
}

// The p-th fraction of sorted latencies in microseconds, in milliseconds.
inline double percentileMs(const std::vector<qint64> &sortedMicros, double p)
{
    if (sortedMicros.empty())
        return 0;
    const auto index = static_cast<std::size_t>(p * double(sortedMicros.size() - 1) + 0.5);
    return double(sortedMicros[index]) / 1000.0;
}

} // namespace cc::bench
