// Load benchmark of the wire layer (not a test): N clients each make M request/reply
// round trips on loopback against one service running in a server thread, and the
// round trips per second and the latency percentiles are printed.
//
//   build/ccbench [--clients N] [--round-trips M]
#include "support/TestClient.h"
#include "support/TestServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

using cc::test::TestClient;
using cc::test::TestServer;

namespace {

// The value is taken from the argument after the first match. A name standing last has no value,
// so the loop stops before it and the fallback is returned. Whatever atoi reads as less than 1
// becomes 1, not the fallback: "--clients 0" runs one client.
int argument(int argc, char **argv, const char *name, int fallback)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return std::max(1, std::atoi(argv[i + 1]));
    }
    return fallback;
}

// Expects microseconds in ascending order and returns milliseconds, taking the nearest stored
// sample without interpolating. With 100 samples, p 0.99 gives 0.99 * 99 + 0.5 = 98.51, so index
// 98.
double percentile(const std::vector<qint64> &sorted, double p)
{
    if (sorted.empty())
        return 0;
    const auto index = static_cast<std::size_t>(p * double(sorted.size() - 1) + 0.5);
    return double(sorted[index]) / 1000.0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int clients = argument(argc, argv, "--clients", 50);
    const int roundTrips = argument(argc, argv, "--round-trips", 2000);

    TestServer server;
    // Sized before any thread starts and not resized afterwards, so each thread appends to its own
    // list without a lock.
    std::vector<std::vector<qint64>> latencies(clients);
    // Each client connects and makes its warm-up round trip before it counts itself ready, then
    // spins on `go`; this keeps connecting out of the measured time.
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::atomic<int> failures{0};

    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            TestClient client(server.port(), server.versionTag(), server.password());
            const QString request = QStringLiteral("@@Echo@@client %1").arg(c);
            const QString expected = QStringLiteral("@@EchoDone@@client %1").arg(c);
            client.send(request); // warm-up
            if (client.readText() != expected)
                ++failures;
            latencies[c].reserve(roundTrips);
            ++ready;
            while (!go)
                std::this_thread::yield();
            QElapsedTimer timer;
            for (int i = 0; i < roundTrips; ++i) {
                timer.start();
                client.send(request);
                // A wrong reply is counted but its latency is still recorded, so the total stays
                // clients x round trips.
                if (client.readText() != expected)
                    ++failures;
                latencies[c].push_back(timer.nsecsElapsed() / 1000);
            }
        });
    }
    while (ready < clients)
        std::this_thread::yield();
    // Started before the gate opens, so no measured round trip can precede it; it is read once the
    // slowest client has been joined.
    QElapsedTimer wall;
    wall.start();
    go = true;
    for (std::thread &t : threads)
        t.join();
    const double seconds = double(wall.nsecsElapsed()) / 1e9;

    std::vector<qint64> all;
    for (const auto &l : latencies)
        all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    const double total = double(all.size());
    std::printf("clients %d x round trips %d = %.0f in %.2f s\n", clients, roundTrips, total, seconds);
    std::printf("round trips per second: %.0f\n", total / seconds);
    std::printf("latency ms: p50 %.3f  p99 %.3f  max %.3f\n", percentile(all, 0.50), percentile(all, 0.99),
                all.empty() ? 0.0 : double(all.back()) / 1000.0);
    if (failures > 0)
        std::printf("wrong or missing replies: %d\n", failures.load());
    return failures > 0 ? 1 : 0;
}
