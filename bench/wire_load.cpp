// Wire benchmark (not a test). Every figure is measured against a baseline in the same
// run: a minimal one-thread echo server over the same frames (wire/EchoServer.h),
// started here, and the ratio server/echo is printed beside it. Each mode runs
// --runs times (default 3) and prints the minimum and the median.
//
//   build/ccbench-wire [--mode all|testtcpip|finduserid|connects|noreader|burst|pipelining|flood|memory|rounds|lookahead|
//                                   newclient]
//                      [--clients 50] [--seconds 3] [--connects 1000]
//                      [--requests 400000] [--burst 50000] [--runs 3] [--server PATH]
//                      [--pipeliners 300] [--pipelined 2000] [--floods 1,50,300]
//                      [--pressing 200] [--pressed-mb 2] [--flooders 200,800] [--round-connections 980]
//                      [--steady-ms 200] [--held-kb 256,4032]
//
// "pipelining", "flood", "memory", "rounds", "lookahead" and "newclient" press the server with many
// connections (wire/PressingModes.h); they have no echo baseline.
//
// The machine may be shared: times vary with its load; memory figures do not.
#include "wire/BenchOptions.h"
#include "wire/EchoServer.h"
#include "wire/LoadModes.h"
#include "wire/PressingModes.h"
#include "wire/ServerProcess.h"
#include "wire/WireFrames.h"

#include <QCoreApplication>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

using namespace cc::bench;

namespace {

using Run = std::function<Figures()>;

// Runs a measurement `runs` times; per figure the minimum and the median.
std::map<std::string, std::pair<double, double>> repeat(int runs, const Run &run)
{
    // Collects the values by name, so a figure that some runs did not return is summarised over
    // the runs that did.
    std::map<std::string, std::vector<double>> values;
    for (int i = 0; i < runs; ++i) {
        for (const auto &[name, value] : run())
            values[name].push_back(value);
    }
    std::map<std::string, std::pair<double, double>> summary;
    for (auto &[name, list] : values) {
        std::sort(list.begin(), list.end());
        // Sorted values 4, 5, 9 give 4 and 5. With an even number of runs the median is the upper
        // of the two middle values.
        summary[name] = {list.front(), list[list.size() / 2]};
    }
    return summary;
}

// The server's figures lead: one without an echo counterpart is printed alone, and an echo figure
// the server lacks is not shown. Medians of 30 against 20 print a ratio of 1.50.
void print(const char *title, const std::map<std::string, std::pair<double, double>> &server,
           const std::map<std::string, std::pair<double, double>> &echo)
{
    std::printf("\n== %s (min / median; echo median; ratio of medians)\n", title);
    for (const auto &[name, figures] : server) {
        std::printf("  %-34s %12.2f / %12.2f", name.c_str(), figures.first, figures.second);
        const auto found = echo.find(name);
        if (found != echo.end()) {
            const double base = found->second.second;
            std::printf("   echo %12.2f", base);
            // A baseline of 0 has no ratio to give.
            if (base > 0)
                std::printf("   ratio %6.2f", figures.second / base);
        }
        std::printf("\n");
    }
    // The block shows as soon as its mode is done, even when the output goes to a pipe or a file,
    // which would otherwise be buffered.
    std::fflush(stdout);
}

// This and the two functions below are handed to the load modes as callbacks together with an
// untyped pointer. The cast is unchecked, so that pointer must be the address of a ServerProcess
// that lives as long as the measurement.
long residentOf(const void *server)
{
    return static_cast<const ServerProcess *>(server)->residentKb();
}

long long cpuOf(const void *server)
{
    return static_cast<const ServerProcess *>(server)->cpuMicros();
}

long peakOf(const void *server)
{
    return static_cast<const ServerProcess *>(server)->peakResidentKb();
}

// A name that matches no mode selects nothing, and the program then ends without a measurement.
bool wants(const std::string &mode, const char *name)
{
    return mode == "all" || mode == name;
}

} // namespace

// Reads the options, starts the echo server, then runs the wanted modes one after the other, each
// printing its own block. The round-trip and connect modes share one server; the others use a new
// one for each run or pass on the program's path.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const std::string mode = option(argc, argv, "--mode", "all");
    // Text that is no number reads as 0, so the lower bounds here and below also catch mistyped
    // values.
    const int clients = std::max(1, std::atoi(option(argc, argv, "--clients", "50")));
    const double seconds = std::max(0.5, std::atof(option(argc, argv, "--seconds", "3")));
    const int connects = std::max(1, std::atoi(option(argc, argv, "--connects", "1000")));
    const int requests = std::max(1000, std::atoi(option(argc, argv, "--requests", "400000")));
    const int burstSize = std::max(1000, std::atoi(option(argc, argv, "--burst", "50000")));
    const int runs = std::max(1, std::atoi(option(argc, argv, "--runs", "3")));
    const int pipeliners = std::max(1, std::atoi(option(argc, argv, "--pipeliners", "300")));
    const int pipelined = std::max(1, std::atoi(option(argc, argv, "--pipelined", "2000")));
    const QStringList floods = QString::fromLocal8Bit(option(argc, argv, "--floods", "1,50,300")).split(u',');
    const int pressing = std::max(1, std::atoi(option(argc, argv, "--pressing", "200")));
    const double pressedMb = std::max(0.01, std::atof(option(argc, argv, "--pressed-mb", "2")));
    const int roundConnections = std::max(1, std::atoi(option(argc, argv, "--round-connections", "980")));
    // Here 0 is allowed: it leaves out the steady client in the rounds and look-ahead modes.
    const int steadyEveryMs = std::max(0, std::atoi(option(argc, argv, "--steady-ms", "200")));
    const QStringList flooders = QString::fromLocal8Bit(option(argc, argv, "--flooders", "200,800")).split(u',');
    const QStringList heldKb = QString::fromLocal8Bit(option(argc, argv, "--held-kb", "256,4032")).split(u',');
    const QString program = cc::bench::serverProgram(argc, argv);

    // Room for a thousand connections and more on this side.
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    // The soft limit may be raised up to the hard one without privileges. It has to happen before
    // the connections are opened, and child processes started later inherit it.
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);

    EchoServer echo;
    const std::string test = "@@TESTTCPIP@@" + kLinkPassword;
    // The echo server sends the request's text back, so the expected reply is the request itself;
    // the real server is expected to answer "@@OK@@".
    const Target echoTest{echo.port(), test, test};

    // On failure stop() both ends the process and returns its stderr, which is the only
    // explanation printed.
    auto started = [&](ServerProcess &server) {
        if (!server.started())
            std::fprintf(stderr, "the server did not start:\n%s\n", qPrintable(server.stop()));
        return server.started();
    };

    if (wants(mode, "testtcpip") || wants(mode, "finduserid") || wants(mode, "connects")) {
        // One server serves these three modes, so the account is added once and the process is
        // already warm for the later modes.
        ServerProcess server(program);
        if (!started(server))
            return 1;
        // The account must exist before the FindUserID mode, whose expected reply is
        // "@@UserIDFound@@". If adding it fails, a message goes to stderr and the other modes
        // still run.
        WireClient seed;
        seed.connect(server.userIdPort());
        seed.sendAll(requestFrame(addUser("BENCHUSER")));
        const auto added = seed.readReply(10000);
        // Searching backwards from position 0 can match only at the start, so this tests the
        // beginning of the reply.
        if (!added || added->rfind("@@AddUserIDIsDone@@", 0) != 0)
            std::fprintf(stderr, "the bench user was not added: %s\n", added ? added->c_str() : "no reply");
        seed.close();
        const Target serverTest{server.userIdPort(), test, "@@OK@@"};
        if (wants(mode, "testtcpip")) {
            const auto e = repeat(runs, [&] { return roundTrips(echoTest, clients, seconds); });
            // Only the server's runs get the CPU callback, so a CPU figure would have no echo
            // value beside it.
            const auto s = repeat(runs, [&] { return roundTrips(serverTest, clients, seconds, cpuOf, &server); });
            print("@@TESTTCPIP@@ round trips", s, e);
        }
        if (wants(mode, "finduserid")) {
            const std::string find = "@@FindUserID@@BENCHUSER";
            // The same text goes to both sides, so the request frames have equal size and the
            // ratio compares the handling alone.
            const auto e = repeat(runs, [&] { return roundTrips({echo.port(), find, find}, clients, seconds); });
            const auto s = repeat(runs, [&] {
                return roundTrips({server.userIdPort(), find, "@@UserIDFound@@"}, clients, seconds, cpuOf, &server);
            });
            print("@@FindUserID@@ round trips", s, e);
        }
        if (wants(mode, "connects")) {
            const auto e = repeat(runs, [&] { return simultaneousConnects(echoTest, connects); });
            const auto s = repeat(runs, [&] { return simultaneousConnects(serverTest, connects); });
            print("simultaneous connects", s, e);
        }
    }
    if (wants(mode, "noreader")) {
        const auto e = repeat(runs, [&] { return noReader(echoTest, echoTest, requests, {}); });
        const auto s = repeat(runs, [&] {
            // Each run gets a new server because the peak that the kernel keeps for a process does
            // not fall when memory is given back; a second run on the same process would start
            // from the first one's peak.
            ServerProcess server(program);
            if (!started(server))
                return Figures{};
            const Target t{server.userIdPort(), test, "@@OK@@"};
            return noReader(t, t, requests, {residentOf, peakOf, &server});
        });
        print("one client sending without reading", s, e);
    }
    if (wants(mode, "burst")) {
        const auto e = repeat(runs, [&] { return burst(echoTest, burstSize, {}); });
        const auto s = repeat(runs, [&] {
            // A new process for each run here too, for the sake of the peak memory.
            ServerProcess server(program);
            if (!started(server))
                return Figures{};
            return burst({server.userIdPort(), test, "@@OK@@"}, burstSize, {residentOf, peakOf, &server});
        });
        print("pipelined burst", s, e);
    }
    if (wants(mode, "pipelining")) {
        // The pressing modes get the program's path instead of a running server, since they start
        // and end it themselves as part of the measurement.
        const auto s = repeat(runs, [&] { return pipeliningBeside(program, pipeliners, pipelined, seconds); });
        const std::string title = "a well-behaved client beside " + std::to_string(pipeliners) + " connections pipelining "
            + std::to_string(pipelined) + " requests each, never reading";
        // The empty map stands for the absent baseline, so print() shows the minimum and the
        // median alone.
        print(title.c_str(), s, {});
    }
    if (wants(mode, "flood")) {
        // Each connection count is measured once with junk and once with whole requests: the
        // default three counts make six blocks, or 18 measurements at 3 runs each.
        for (const bool wholeFrames : {false, true}) {
            for (const QString &count : floods) {
                const int connections = std::max(1, count.toInt());
                const auto s = repeat(runs, [&] { return floodAtTheEnd(program, connections, wholeFrames); });
                const std::string title = "SIGTERM beside " + std::to_string(connections) + " connections flooding 64 KB blocks of "
                    + (wholeFrames ? "whole requests" : "junk");
                print(title.c_str(), s, {});
            }
        }
    }
    if (wants(mode, "memory")) {
        const auto s = repeat(runs, [&] {
            // The option is in units of 1048576 bytes and may be a fraction: 2 gives 2097152
            // bytes, about 190650 frames of 11 bytes on each connection.
            return memoryBesidePipelining(program, pressing, std::size_t(pressedMb * 1048576.0));
        });
        const std::string title = "memory beside " + std::to_string(pressing) + " connections each sending "
            + QString::number(pressedMb).toStdString() + " MB of 11-byte frames, never reading";
        print(title.c_str(), s, {});
    }
    if (wants(mode, "rounds")) {
        const auto s = repeat(runs, [&] {
            // The 3 rounds, the 15 s hold and the 3 s afterwards are written out again in the
            // title below, so a change here needs the same change there.
            return memoryOverRounds(program, 3, roundConnections, pipelined, 15, 3, steadyEveryMs);
        });
        std::string title = "memory over 3 rounds of " + std::to_string(roundConnections) + " connections each "
            + "pipelining " + std::to_string(pipelined) + " requests, never reading, held 15 s; 3 s after they left";
        if (steadyEveryMs > 0)
            title += "; beside a client asking every " + std::to_string(steadyEveryMs) + " ms";
        print(title.c_str(), s, {});
    }
    if (wants(mode, "lookahead")) {
        for (const QString &kb : heldKb) {
            // From KB to bytes: 256 gives 262144 and 4032 gives 4128768. At least 1 KB is held,
            // even when the list entry is no number.
            const std::size_t held = std::size_t(std::max(1, kb.toInt())) * 1024;
            const auto s = repeat(runs, [&] {
                // The 5 s hold and the 3 s afterwards appear again as text in the title.
                return memoryBesideLookAheads(program, pressing, held, 5, 3, steadyEveryMs);
            });
            std::string title = std::to_string(pressing) + " connections each holding " + kb.toStdString()
                + " KB of requests behind an unacknowledged row, held 5 s; 3 s after they left";
            if (steadyEveryMs > 0)
                title += "; beside a client asking every " + std::to_string(steadyEveryMs) + " ms";
            print(title.c_str(), s, {});
        }
    }
    if (wants(mode, "newclient")) {
        // Each count in the list gets its own block; at 200 connections to a sending thread, the
        // default 200 and 800 mean one and four threads.
        for (const QString &count : flooders) {
            const int connections = std::max(1, count.toInt());
            const auto s = repeat(runs, [&] { return newClientBesideFloods(program, connections); });
            const std::string title = "a new client beside " + std::to_string(connections)
                + " connections flooding whole requests and reading the replies";
            print(title.c_str(), s, {});
        }
    }
    return 0;
}
