#include "support/PipeliningClients.h"

#include "support/LoopbackSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace cc::test {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kPipelinedHeader = 10;
constexpr std::size_t kPipelinedTag = 20;

// A loopback connection whose writes leave as they are written, not
// gathered with the next.
int connectPipelining(std::uint16_t port, int receiveBuffer)
{
    const int fd = connectLoopback(port, receiveBuffer);
    const int on = 1;
    if (fd >= 0)
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

// The text of a reply frame's body: a refusal's as it stands, another's
// behind its version tag.
std::string replyText(const std::string &body)
{
    if (body.rfind("Invalid Password !", 0) == 0 || body.rfind("Wrong Version !", 0) == 0)
        return body;
    return body.size() > kPipelinedTag ? body.substr(kPipelinedTag) : std::string();
}

// Moves every whole frame of `buffer` into the outcome.
void takeReplies(std::string &buffer, PipelinedOutcome &outcome, double at)
{
    std::size_t offset = 0;
    while (buffer.size() - offset >= kPipelinedHeader) {
        const std::size_t length = std::strtoul(buffer.substr(offset, kPipelinedHeader).c_str(), nullptr, 10);
        if (buffer.size() - offset - kPipelinedHeader < length)
            break;
        outcome.replies.push_back(replyText(buffer.substr(offset + kPipelinedHeader, length)));
        outcome.lastReplyAt = at;
        offset += kPipelinedHeader + length;
    }
    buffer.erase(0, offset);
}

// One client's exchange, until it is done or `stop` is set; `progress`
// counts the bytes it sends and reads.
PipelinedOutcome runOne(std::uint16_t port, const PipelinedPlan &plan, Clock::time_point start,
                        const std::atomic<bool> &stop, std::atomic<std::uint64_t> &progress)
{
    PipelinedOutcome outcome;
    const int fd = connectPipelining(port, plan.receiveBuffer);
    if (fd < 0)
        return outcome;
    const std::size_t readChunk = plan.readChunk > 0 ? std::min(plan.readChunk, std::size_t(64 * 1024)) : 64 * 1024;
    std::string bytes;
    for (const std::string &frame : plan.frames)
        bytes += frame;
    const std::size_t split = plan.split > 0 ? plan.split : bytes.size();
    std::size_t sent = 0;
    bool ended = false; // this side: everything sent (and, with a half-close, the side ended)
    std::string buffer;
    std::vector<char> chunk(64 * 1024);
    const auto seconds = [start] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    while (!stop) {
        // Writes while the network takes them (a few at a time, so that
        // replies are read as they come).
        for (int writes = 0; !ended && writes < 64; ++writes) {
            if (sent == bytes.size()) {
                if (plan.halfClose)
                    ::shutdown(fd, SHUT_WR);
                ended = true;
                break;
            }
            const ssize_t n = ::send(fd, bytes.data() + sent, std::min(split, bytes.size() - sent),
                                     MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n < 0)
                break;
            sent += std::size_t(n);
            progress += std::uint64_t(n);
        }
        const ssize_t n = ::recv(fd, chunk.data(), readChunk, MSG_DONTWAIT);
        if (n > 0) {
            progress += std::uint64_t(n);
            buffer.append(chunk.data(), std::size_t(n));
            takeReplies(buffer, outcome, seconds());
            if (!plan.halfClose && outcome.replies.size() >= plan.frames.size())
                break;
            if (plan.readPauseMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(plan.readPauseMs));
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            outcome.closedByServer = true;
            outcome.reset = n < 0;
            outcome.closedAt = seconds();
            break;
        }
        pollfd watched{fd, short(POLLIN | (ended ? 0 : POLLOUT)), 0};
        ::poll(&watched, 1, 20);
    }
    ::close(fd);
    return outcome;
}

} // namespace

std::vector<PipelinedOutcome> runPipelined(std::uint16_t port, const std::vector<PipelinedPlan> &plans,
                                           const WorkingProcess &server)
{
    std::vector<PipelinedOutcome> outcomes(plans.size());
    const Clock::time_point start = Clock::now();
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> done{0};
    std::atomic<std::uint64_t> progress{0};
    std::vector<std::thread> clients;
    clients.reserve(plans.size());
    for (std::size_t i = 0; i < plans.size(); ++i)
        clients.emplace_back([&, i] {
            outcomes[i] = runOne(port, plans[i], start, stop, progress);
            ++done;
        });
    // The clients go on while the server works, or while they send and read
    // (a slow reader's pace is its own).
    for (std::uint64_t seen = progress; done < plans.size(); seen = progress) {
        if (!whileItWorks(server, [&] { return done == plans.size() || progress != seen; }))
            break;
    }
    stop = true;
    for (std::thread &client : clients)
        client.join();
    return outcomes;
}

int serverConnectionsOn(std::uint16_t port)
{
    int count = 0;
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line); // the heading
        while (std::getline(in, line)) {
            // sl local_address rem_address st tx_queue:rx_queue tr:when retrnsmt uid timeout inode
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
            const std::size_t colon = local.rfind(':');
            if (colon == std::string::npos)
                continue;
            const unsigned long localPort = std::strtoul(local.c_str() + colon + 1, nullptr, 16);
            // 0A: listening; inode 0: no longer held by a process (closing, time-wait).
            if (localPort == port && state != "0A" && inode != "0")
                ++count;
        }
    }
    return count;
}

} // namespace cc::test
