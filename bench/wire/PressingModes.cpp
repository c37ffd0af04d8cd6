#include "wire/PressingModes.h"

#include "wire/ServerProcess.h"
#include "wire/WireFrames.h"

#include "support/PressingPeers.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace cc::bench {

namespace {

using cc::test::PressingPeers;

const std::string kFind = "@@FindUserID@@BENCHUSER";
const std::string kFound = "@@UserID"; // found or not found: answered

void addEnding(Figures &figures, ServerProcess &server)
{
    const ServerProcess::Ending ending = server.endOnSignal();
    figures["SIGTERM to exit ms"] = ending.seconds < 0 ? -1 : ending.seconds * 1000;
    figures["exit code"] = ending.exitCode;
    figures["closing line written"] = ending.closingLine ? 1 : 0;
}

} // namespace

Figures pipeliningBeside(const QString &program, int connections, int requests, double seconds)
{
    ServerProcess server(program);
    if (!server.started())
        return {};
    WireClient client;
    const std::string frame = requestFrame(kFind);
    if (!client.connect(server.userIdPort()) || !client.sendAll(frame) || !client.readReply(10000))
        return {};
    PressingPeers pipelining(server.userIdPort(), connections,
                             cc::test::wholeCopies(frame, frame.size() * std::size_t(requests)),
                             PressingPeers::Sending::Once);
    std::vector<double> waits;
    const std::int64_t end = nowMicros() + std::int64_t(seconds * 1e6);
    int unanswered = 0;
    while (nowMicros() < end) {
        const std::int64_t start = nowMicros();
        const auto reply = client.sendAll(frame) ? client.readReply(60000) : std::nullopt;
        if (!reply || reply->rfind(kFound, 0) != 0) {
            ++unanswered;
            break;
        }
        waits.push_back(double(nowMicros() - start) / 1000.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Figures figures{{"unanswered", double(unanswered)}, {"connections", double(pipelining.connected())}};
    if (!waits.empty()) {
        figures["first wait ms"] = waits.front();
        std::sort(waits.begin(), waits.end());
        figures["longest wait ms"] = waits.back();
        figures["median wait ms"] = waits[waits.size() / 2];
    }
    addEnding(figures, server);
    return figures;
}

Figures floodAtTheEnd(const QString &program, int connections, bool wholeFrames)
{
    ServerProcess server(program);
    if (!server.started())
        return {};
    constexpr std::size_t kBlock = 64 * 1024;
    const std::string block = wholeFrames ? cc::test::wholeCopies(requestFrame(kFind), kBlock) : std::string(kBlock, 'x');
    PressingPeers flood(server.userIdPort(), connections, block, PressingPeers::Sending::Again);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    Figures figures{{"connections", double(flood.connected())}, {"MB taken before SIGTERM", double(flood.bytesSent()) / 1048576.0}};
    addEnding(figures, server);
    return figures;
}

} // namespace cc::bench
