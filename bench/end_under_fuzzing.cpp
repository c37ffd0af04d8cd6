// Benchmark of the program's end under random requests (not a test): starts the
// real server unattended in a fresh program folder, logged in to a fake
// info-center that opens its transaction port; 20 clients post calls one after
// another (tests/support/SteadyPosters.h) while fuzzing clients send random
// requests over every command text of the three services
// (tests/support/FuzzingClients.h: up to 50 pipelined on a connection, bodies up
// to 300 KB, 30 % of the connections half-closed). After --seconds it sends
// SIGTERM and prints the time from the signal to the exit, the exit code and
// whether the closing line came; with --stderr the server's standard error too.
//
//   build/ccbench-end [--seconds 5] [--fuzzers 8] [--posters 20] [--runs 3]
//                     [--max-body 307200] [--pipelined 50] [--half-close 30]
//                     [--seed 1] [--stderr 0|1] [--server PATH]
#include "calls/CallRecordText.h"
#include "postingend/TransactionProbe.h"
#include "support/FakeInfoCenter.h"
#include "support/FuzzingClients.h"
#include "support/SteadyPosters.h"
#include "support/TestClient.h"
#include "wire/BenchOptions.h"
#include "wire/ServerProcess.h"
#include "wire/WireFrames.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The version tag is padded to 20 characters; the fake info-center, the posters and the fuzzing
// clients are all given this same one.
const QString kTag = QStringLiteral("ZCC1.1.614").leftJustified(20, QLatin1Char(' '));
const QString kTrnPassword = QStringLiteral("trnpw");
const QString kLinkPassword = QStringLiteral("demolink");
const QString kAccepted = QStringLiteral("@@SendingDataToCCServer-Accepted@@");

// A cash call (the fresh folder has no customer credit tables) with its own
// reference number.
QString callText(int client, int record)
{
    // Client and record number together make the reference, padded to 20 characters: client 999
    // with record 0 gives "WS999/E0".
    return QStringLiteral("0@@SaveCallCycle@@MOD01")
        + cc::calls::test::successCall()
              .put({{141, QStringLiteral("WS%1/E%2").arg(client).arg(record).leftJustified(20, QLatin1Char(' '))},
                    {601, QStringLiteral("0 ")}})
              .text();
}

// Each command of each service once with a body of `bodySize` bytes, while a
// client on the user-ID port makes round trips: the longest round trip during
// each request, the longest first.
void probeStalls(const std::vector<cc::test::FuzzTarget> &targets, std::uint16_t userIdPort, std::size_t bodySize)
{
    std::atomic<bool> stop{false};
    std::atomic<std::int64_t> longest{0};
    std::atomic<std::uint64_t> trips{0};
    // Makes one round trip at a time on a single connection, so a stalled server shows as one long
    // trip. It ends at the first failed exchange, after which `trips` no longer grows.
    std::thread pinger([&] {
        cc::bench::WireClient client;
        if (!client.connect(userIdPort))
            return;
        const std::string frame = cc::bench::requestFrame("@@TESTTCPIP@@demolink");
        while (!stop) {
            const std::int64_t start = cc::bench::nowMicros();
            if (!client.sendAll(frame) || !client.readReply(60000))
                return;
            const std::int64_t took = cc::bench::nowMicros() - start;
            std::int64_t seen = longest;
            // Raises `longest` to `took` unless it is already as high. A failed exchange reloads
            // `seen`, so the comparison is repeated against the current value; this matters
            // because the main thread sets `longest` back to 0 between commands.
            while (took > seen && !longest.compare_exchange_weak(seen, took)) { }
            // Counted only after `longest` is updated: whoever sees the new count can rely on that
            // trip's time being included.
            ++trips;
        }
    });
    struct Stall {
        double ms;
        double requestMs;
        std::string command;
    };
    std::vector<Stall> stalls;
    std::string body;
    // Whole 17-byte pieces are added until the size is reached, then the surplus is cut: for 40
    // bytes, three pieces make 51 and the resize leaves 40.
    while (body.size() < bodySize)
        body += "ABCDEFGH12345678 ";
    body.resize(bodySize);
    for (const cc::test::FuzzTarget &target : targets) {
        for (const std::string &command : target.commands) {
            cc::bench::WireClient client;
            // A command whose connection fails is skipped and gets no line in the table.
            if (!client.connect(target.port))
                continue;
            const std::string frame = cc::bench::requestFrame(command + body, target.password);
            // Reset just before sending, so that the stall of the command before is not charged to
            // this one.
            longest = 0;
            const std::int64_t start = cc::bench::nowMicros();
            client.sendAll(frame, 60000);
            client.readReply(5000);
            const std::int64_t requestMicros = cc::bench::nowMicros() - start;
            // Two more trips must end before `longest` is read: the first may be the one held up
            // by this request, and the second is a whole trip begun after it. The limit of 120 s
            // from the start of the request keeps an ended pinger from blocking the loop for good.
            const std::uint64_t after = trips + 2;
            while (trips < after && cc::bench::nowMicros() - start < 120000000)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            stalls.push_back({double(longest) / 1000.0, double(requestMicros) / 1000.0, command});
        }
    }
    // The pinger uses this function's local variables by reference, so it has to be joined before
    // they go out of scope.
    stop = true;
    pinger.join();
    std::sort(stalls.begin(), stalls.end(), [](const Stall &a, const Stall &b) { return a.ms > b.ms; });
    for (std::size_t i = 0; i < stalls.size() && i < 30; ++i)
        std::printf("  stall %9.1f ms  (request %9.1f ms)  %s\n", stalls[i].ms, stalls[i].requestMs,
                    stalls[i].command.c_str());
}

// The defaults describe a failed run: the final check wants seconds of at least 0, exit code 0 and
// the closing line.
struct Run {
    double seconds = -1;
    int exitCode = -1;
    bool closingLine = false;
    std::uint64_t requests = 0;
    int confirmed = 0;
    long residentKb = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    using cc::bench::option;
    const QString server = cc::bench::serverProgram(argc, argv);
    const int seconds = std::atoi(option(argc, argv, "--seconds", "5"));
    const int runs = std::atoi(option(argc, argv, "--runs", "3"));
    const int posters = std::atoi(option(argc, argv, "--posters", "20"));
    const bool showErrors = std::atoi(option(argc, argv, "--stderr", "0")) != 0;
    cc::test::FuzzPlan plan;
    plan.clients = std::atoi(option(argc, argv, "--fuzzers", "8"));
    plan.maxBody = std::size_t(std::atoll(option(argc, argv, "--max-body", "307200")));
    plan.maxPipelined = std::atoi(option(argc, argv, "--pipelined", "50"));
    plan.halfClosePercent = std::atoi(option(argc, argv, "--half-close", "30"));
    const unsigned seed = unsigned(std::atoi(option(argc, argv, "--seed", "1")));

    std::vector<Run> done;
    for (int r = 0; r < runs; ++r) {
        // Each run gets its own info-center and server. The info-center is declared first because
        // the server's settings need its port, and so it is also destroyed after the server
        // object.
        cc::test::FakeInfoCenter infoCenter(kTag);
        infoCenter.setScripts({infoCenter.standardCalendarExchange(
            QDate::currentDate(), cc::test::FakeInfoCenter::loopbackModuleMap(kTrnPassword, kLinkPassword), {})});
        cc::bench::ServerProcess process(
            server, QStringLiteral("[InfoCenter]\nPort=%1\nLoginMilliseconds=1000\n[Database]\nSync=Off")
                        .arg(infoCenter.port()));
        // A server that started may not have its transaction port open yet, as that waits for the
        // log-in; one confirmed call shows that it serves before the load begins.
        if (!process.started()
            || !cc::bench::transactionConfirms(process.transactionPort(), kTag, kTrnPassword, callText(999, 0))) {
            std::fprintf(stderr, "the server did not serve:\n%s\n", qPrintable(process.stop()));
            return 1;
        }
        cc::test::SteadyPosters posting(process.transactionPort(), kTag, kTrnPassword, posters, callText, kAccepted);
        posting.start();
        posting.runInBackground();
        // With --stalls other than 0 the program only measures stalls, while the posters keep
        // posting: it returns within the first run, without fuzzing clients or a timed SIGTERM.
        if (std::atoi(option(argc, argv, "--stalls", "0")) != 0) {
            probeStalls({{process.userIdPort(), kLinkPassword.toStdString(),
                          cc::test::commandStartsOf(cc::net::Family::UserId)},
                         {process.transactionPort(), kTrnPassword.toStdString(),
                          cc::test::commandStartsOf(cc::net::Family::Transaction)},
                         {process.clientModulePort(), kLinkPassword.toStdString(),
                          cc::test::commandStartsOf(cc::net::Family::ClientModule)}},
                        process.userIdPort(), plan.maxBody);
            return 0;
        }
        // Each run has its own seed: --seed 1 with three runs uses 1, 2 and 3, so --seed 3 --runs
        // 1 takes the third run's seed again.
        plan.seed = seed + unsigned(r);
        const std::string password = kLinkPassword.toStdString();
        cc::test::FuzzingClients fuzzing(
            {{process.userIdPort(), password, cc::test::commandStartsOf(cc::net::Family::UserId)},
             {process.transactionPort(), kTrnPassword.toStdString(),
              cc::test::commandStartsOf(cc::net::Family::Transaction)},
             {process.clientModulePort(), password, cc::test::commandStartsOf(cc::net::Family::ClientModule)}},
            kTag.toStdString(), plan);
        // The sleep takes an unsigned number, so a negative --seconds would otherwise become a
        // very long wait.
        QThread::sleep(std::max(seconds, 0));

        Run run;
        // Both figures are taken before the signal: the request count then covers only the load up
        // to it, and the memory can only be read while the process lives.
        run.requests = fuzzing.requestsSent();
        run.residentKb = process.residentKb();
        std::printf("SIGTERM at %.6f\n", double(cc::bench::nowMicros()) / 1e6);
        // Flushed so that the line is out before the wait for the server's exit, even when
        // standard output is a file or a pipe.
        std::fflush(stdout);
        // The fuzzing clients and posters are still running here and are stopped only once this
        // returns; stopping them earlier would time the end of an idle server.
        const cc::bench::ServerProcess::Ending ending = process.endOnSignal();
        fuzzing.stop();
        posting.stopBackground();
        run.seconds = ending.seconds;
        run.exitCode = ending.exitCode;
        run.closingLine = ending.closingLine;
        // Read after the posters have stopped, so calls confirmed while the server was ending are
        // included, unlike in the request count.
        run.confirmed = posting.confirmedCount();
        std::printf("run %d: SIGTERM to exit %.3f s, exit code %d, closing line %s; %llu random requests sent, "
                    "%d calls confirmed, resident %ld MB at the signal\n",
                    r + 1, run.seconds, run.exitCode, run.closingLine ? "yes" : "NO",
                    static_cast<unsigned long long>(run.requests), run.confirmed, run.residentKb / 1024);
        if (showErrors)
            std::printf("---- the server wrote:\n%s\n", qPrintable(process.stop()));
        std::fflush(stdout);
        done.push_back(run);
    }
    std::vector<double> times;
    for (const Run &run : done)
        times.push_back(run.seconds);
    // Sorting puts the shortest time first and the longest last. The median is the element at size
    // / 2: index 1 of three runs, and with four runs index 2, the upper of the middle two.
    std::sort(times.begin(), times.end());
    std::printf("SIGTERM to exit: min %.3f s, median %.3f s, max %.3f s\n", times.front(), times[times.size() / 2],
                times.back());
    // One run that ended badly is enough for exit status 1, however good the printed times are.
    const bool allWell = std::all_of(done.begin(), done.end(),
                                     [](const Run &run) { return run.seconds >= 0 && run.exitCode == 0 && run.closingLine; });
    return allWell ? 0 : 1;
}
