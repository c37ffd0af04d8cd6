/*
 * Starts a new server process for each measurement and presses it with many connections, while it
 * reads the server's memory, the waits of an ordinary client, or how the server ends on SIGTERM. A
 * function returns no figures at all if the server does not start or a needed first request gets
 * no reply. The server is declared before its clients, so it outlives them. Where memory is
 * followed, an inner scope holds the pressing peers, and its end is the moment they leave; where
 * the ending is measured, they are still there when the signal is sent.
 */
#include "wire/PressingModes.h"

#include "wire/ServerProcess.h"
#include "wire/SteadyClient.h"
#include "wire/WireFrames.h"

#include "support/PressingPeers.h"
#include "support/WhileItWorks.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace cc::bench {

namespace {

using cc::test::PressingPeers;

const std::string kFind = "@@FindUserID@@BENCHUSER";
const std::string kFound = "@@UserID"; // found or not found: answered

double megabytes(long kb)
{
    return kb < 0 ? -1 : double(kb) / 1024.0;
}

// Waits until `value` has not moved for `steadyMs` (or `limitMs` have passed);
// its last reading.
template <class Read>
auto settled(Read value, int steadyMs, int limitMs)
{
    auto last = value();
    std::int64_t since = nowMicros();
    // The limit is counted from the start and does not move, while each change restarts the steady
    // time: with 1500 ms and a last change at 1000 ms, the reading is returned at about 2500 ms.
    const std::int64_t end = since + std::int64_t(limitMs) * 1000;
    while (nowMicros() < end && nowMicros() - since < std::int64_t(steadyMs) * 1000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto now = value();
        if (now != last) {
            last = now;
            since = nowMicros();
        }
    }
    return last;
}

// Ends the server, so it must come after every other reading of it. A negative time stays -1
// instead of becoming a multiple of it.
void addEnding(Figures &figures, ServerProcess &server)
{
    const ServerProcess::Ending ending = server.endOnSignal();
    figures["SIGTERM to exit ms"] = ending.seconds < 0 ? -1 : ending.seconds * 1000;
    figures["exit code"] = ending.exitCode;
    figures["closing line written"] = ending.closingLine ? 1 : 0;
}

} // namespace

// The measured client is connected and answered before the peers arrive, so its waits hold no
// connecting and show only what the pipelined requests of the others cost it.
Figures pipeliningBeside(const QString &program, int connections, int requests, double seconds)
{
    ServerProcess server(program);
    if (!server.started())
        return {};
    WireClient client;
    const std::string frame = requestFrame(kFind);
    if (!client.connect(server.userIdPort()) || !client.sendAll(frame) || !client.readReply(10000))
        return {};
    // The size is given in bytes: a frame of 60 bytes and 100 requests ask for 6000.
    PressingPeers pipelining(server.userIdPort(), connections,
                             cc::test::wholeCopies(frame, frame.size() * std::size_t(requests)),
                             PressingPeers::Sending::Once);
    std::vector<double> waits;
    const std::int64_t end = nowMicros() + std::int64_t(seconds * 1e6);
    int unanswered = 0;
    while (nowMicros() < end) {
        const std::int64_t start = nowMicros();
        const auto reply = client.sendAll(frame) ? client.readReply(60000) : std::nullopt;
        // Only the start of the reply is compared. The first failure ends the measurement, since a
        // late reply would be taken for the answer to the next request.
        if (!reply || reply->rfind(kFound, 0) != 0) {
            ++unanswered;
            break;
        }
        waits.push_back(double(nowMicros() - start) / 1000.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Figures figures{{"unanswered", double(unanswered)}, {"connections", double(pipelining.connected())}};
    if (!waits.empty()) {
        // Taken before the sort, which loses the order of the waits.
        figures["first wait ms"] = waits.front();
        std::sort(waits.begin(), waits.end());
        figures["longest wait ms"] = waits.back();
        // With an even count this is the upper of the two middle waits: index 2 of 4.
        figures["median wait ms"] = waits[waits.size() / 2];
    }
    addEnding(figures, server);
    return figures;
}

// Reads the memory twice while the peers are connected and once after they have left, so what
// their input costs can be told from what the server keeps.
Figures memoryBesidePipelining(const QString &program, int connections, std::size_t bytesEach)
{
    ServerProcess server(program);
    if (!server.started())
        return {};
    Figures figures;
    {
        // A body of one byte makes the frames many for their size: with the header of ten bytes,
        // 110000 bytes hold 10000 of them.
        const std::string smallest = lengthHeader(1) + "x";
        PressingPeers pressing(server.userIdPort(), connections, cc::test::wholeCopies(smallest, bytesEach),
                               PressingPeers::Sending::Once);
        figures["connections"] = pressing.connected();
        // Until every one has sent all, or the server holds them back.
        const std::uint64_t taken = settled([&] { return pressing.bytesSent(); }, 1500, 60000);
        figures["MB taken"] = double(taken) / 1048576.0;
        figures["server peak MB"] = megabytes(server.peakResidentKb());
        figures["server MB while they press"] = megabytes(server.residentKb());
    }
    // Every peer has closed: what the server still holds once it has settled.
    figures["server MB after they left"] = megabytes(settled([&] { return server.residentKb(); }, 1500, 15000));
    return figures;
}

// Repeats the same pressure on one server, so memory that is not given back shows as a rise from
// one round's "after" figure to the next. A steady client runs beside all rounds and shows what
// others wait meanwhile.
Figures memoryOverRounds(const QString &program, int rounds, int connections, int requests, double holdSeconds,
                         double afterSeconds, int steadyEveryMs)
{
    ServerProcess server(program);
    if (!server.started())
        return {};
    Figures figures;
    figures["RSS before MB"] = megabytes(settled([&] { return server.residentKb(); }, 1500, 15000));
    SteadyClient steady(server.userIdPort(), steadyEveryMs, requestFrame(kFind), kFound);
    const std::string pipelined = cc::test::wholeCopies(requestFrame(kFind), requestFrame(kFind).size() * std::size_t(requests));
    for (int round = 1; round <= rounds; ++round) {
        const std::string name = "round " + std::to_string(round);
        // Starts at zero each round and is sampled every 50 ms, so a higher peak of an earlier
        // round is not carried over.
        long peak = 0;
        // The result is dropped: the call starts a new span, so the next reading covers this
        // round's pressing alone.
        steady.longestSinceLast();
        {
            PressingPeers pressing(server.userIdPort(), connections, pipelined, PressingPeers::Sending::Once);
            figures[name + " connections"] = pressing.connected();
            const std::int64_t end = nowMicros() + std::int64_t(holdSeconds * 1e6);
            while (nowMicros() < end) {
                peak = std::max(peak, server.residentKb());
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        figures[name + " peak MB"] = megabytes(peak);
        // Read before the pause, so that waits under pressure and waits after it stay apart.
        const double pressingMs = steady.longestSinceLast();
        std::this_thread::sleep_for(std::chrono::milliseconds(std::int64_t(afterSeconds * 1000)));
        figures[name + " after MB"] = megabytes(server.residentKb());
        if (steady.running()) {
            figures[name + " steady longest wait ms, pressing"] = pressingMs;
            figures[name + " steady longest wait ms, after"] = steady.longestSinceLast();
        }
    }
    // The totals are taken once, after the last round, and cover the whole run.
    if (steady.running()) {
        const SteadyClient::Totals totals = steady.finish();
        figures["steady requests answered"] = totals.answered;
        figures["steady requests unanswered"] = totals.unanswered;
        figures["steady median wait ms"] = totals.medianMs;
    }
    return figures;
}

// Every peer sends a request for the whole list with many small requests right behind it, and the
// memory is followed while they stay connected and after they have left.
Figures memoryBesideLookAheads(const QString &program, int connections, std::size_t heldBytes, double holdSeconds,
                               double afterSeconds, int steadyEveryMs)
{
    ServerProcess server(program);
    if (!server.started())
        return {};
    WireClient seed; // a row for the list
    if (!seed.connect(server.userIdPort()) || !seed.sendAll(requestFrame(addUser("BENCHUSER"))) || !seed.readReply(10000))
        return {};
    // Closed before the first memory reading, so that this connection is not part of the baseline.
    seed.close();
    Figures figures;
    figures["RSS before MB"] = megabytes(settled([&] { return server.residentKb(); }, 1500, 15000));
    SteadyClient steady(server.userIdPort(), steadyEveryMs, requestFrame(kFind), kFound);
    const std::string held = requestFrame("@@GetAllUserIDs@@")
        + cc::test::wholeCopies(requestFrame(kFind), heldBytes);
    // Also the value that is watched for settling. As a running maximum it only rises, so a fall
    // in memory does not restart the steady time, and settling means 1.5 s without a new high.
    long peak = 0;
    {
        PressingPeers pressing(server.userIdPort(), connections, held, PressingPeers::Sending::Once);
        figures["connections"] = pressing.connected();
        figures["all sent"] = pressing.allSentOnce(cc::test::WorkingProcess(server.pid())) ? 1 : 0;
        // Until the server has taken in what they sent, then the hold.
        settled([&] { return peak = std::max(peak, server.residentKb()); }, 1500, 60000);
        // The hold begins after the settling, so its length does not depend on how long the server
        // took to read the input.
        const std::int64_t end = nowMicros() + std::int64_t(holdSeconds * 1e6);
        while (nowMicros() < end) {
            peak = std::max(peak, server.residentKb());
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    figures["peak MB"] = megabytes(peak);
    // The peers have gone by now, so this span also holds the waits while their connections were
    // closed.
    const double pressingMs = steady.longestSinceLast();
    std::this_thread::sleep_for(std::chrono::milliseconds(std::int64_t(afterSeconds * 1000)));
    figures["after MB"] = megabytes(server.residentKb());
    if (steady.running()) {
        figures["steady longest wait ms, pressing"] = pressingMs;
        figures["steady longest wait ms, after"] = steady.longestSinceLast();
        const SteadyClient::Totals totals = steady.finish();
        figures["steady requests unanswered"] = totals.unanswered;
        figures["steady median wait ms"] = totals.medianMs;
    }
    return figures;
}

// Measures a client that arrives when the floods are already running, unlike one that was
// connected before them.
Figures newClientBesideFloods(const QString &program, int connections)
{
    ServerProcess server(program);
    if (!server.started())
        return {};
    const std::string frame = requestFrame(kFind);
    const std::string block = cc::test::wholeCopies(frame, 64 * 1024);
    std::vector<std::unique_ptr<PressingPeers>> floods;
    int connected = 0;
    // Splits the connections into groups of at most 200: 450 become 200, 200 and 50.
    for (int left = connections; left > 0; left -= 200) {
        floods.push_back(std::make_unique<PressingPeers>(server.userIdPort(), std::min(left, 200), block,
                                                         PressingPeers::Sending::AgainReading));
        connected += floods.back()->connected();
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    Figures figures{{"connections", double(connected)}};
    WireClient client;
    // The clock starts before the connect, so the time until the server accepts is part of the
    // wait.
    const std::int64_t start = nowMicros();
    const auto reply = client.connect(server.userIdPort(), 60000) && client.sendAll(frame, 60000)
        ? client.readReply(60000)
        : std::nullopt;
    // No reply, or one with another start, gives -1 and not a time.
    figures["new client's first wait ms"] = reply && reply->rfind(kFound, 0) == 0 ? double(nowMicros() - start) / 1000.0 : -1;
    addEnding(figures, server);
    return figures;
}

// Measures how the server ends while input keeps coming: the flood is still in scope when the
// signal is sent.
Figures floodAtTheEnd(const QString &program, int connections, bool wholeFrames)
{
    ServerProcess server(program);
    if (!server.started())
        return {};
    constexpr std::size_t kBlock = 64 * 1024;
    // Either requests the server can answer, or a block of one repeated letter that is not built
    // as frames.
    const std::string block = wholeFrames ? cc::test::wholeCopies(requestFrame(kFind), kBlock) : std::string(kBlock, 'x');
    PressingPeers flood(server.userIdPort(), connections, block, PressingPeers::Sending::Again);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // Read before the ending, so the amount covers only what was sent up to the signal.
    Figures figures{{"connections", double(flood.connected())}, {"MB taken before SIGTERM", double(flood.bytesSent()) / 1048576.0}};
    addEnding(figures, server);
    return figures;
}

} // namespace cc::bench
