/*
 * Puts load on loopback servers with requests that are framed correctly but filled mostly with
 * random bytes. The command starts come from the servers' own dispatch tables, so requests can get
 * past the command lookup. Each client thread repeats one cycle: pick a target, connect, send
 * several frames in a row, perhaps half-close, drop replies for a moment and close. The threads
 * only read the targets and the plan, and share the stop flag and the request count.
 */
#include "support/FuzzingClients.h"

#include "clientsvc/ClientModuleDispatch.h"
#include "support/LoopbackSocket.h"
#include "trnsvc/TransactionDispatch.h"
#include "useridsvc/UserIdDispatch.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <random>

namespace cc::test {

namespace {

std::unique_ptr<net::ServiceDispatch> dispatchOf(net::Family family)
{
    switch (family) {
    case net::Family::UserId: return std::make_unique<useridsvc::UserIdDispatch>();
    case net::Family::Transaction: return std::make_unique<trnsvc::TransactionDispatch>();
    case net::Family::ClientModule: return std::make_unique<clientsvc::ClientModuleDispatch>();
    // Other families have no table here; their list of starts stays empty, and a target without
    // commands is passed over by the clients.
    default: return {};
    }
}

std::string fuzzLengthHeader(std::size_t n)
{
    std::string header(10, ' ');
    const std::string digits = std::to_string(n);
    // The digits start at the second byte: 45 becomes a blank, "45" and seven blanks. Up to nine
    // digits keep the header at ten bytes.
    header.replace(1, digits.size(), digits);
    return header;
}

std::string padded(std::string text, std::size_t width)
{
    // Also cuts a longer text, so the field has exactly this width.
    text.resize(width, ' ');
    return text;
}

// Random bytes of the wire's alphabet: mostly letters, digits and blanks, now
// and then a byte of the upper half.
std::string randomBytes(std::mt19937 &random, std::size_t n)
{
    static const char kCommon[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789     ./-@";
    std::string bytes(n, ' ');
    // The bounds are inclusive and sizeof counts the closing zero byte, hence minus two for the
    // last real character.
    std::uniform_int_distribution<int> common(0, int(sizeof kCommon) - 2);
    std::uniform_int_distribution<int> upper(0x80, 0xff);
    std::uniform_int_distribution<int> percent(0, 99);
    for (char &byte : bytes)
        byte = percent(random) < 2 ? char(upper(random)) : kCommon[common(random)];
    return bytes;
}

// Mostly small bodies, now and then one of up to `max` bytes.
std::size_t bodySize(std::mt19937 &random, std::size_t max)
{
    const int kind = std::uniform_int_distribution<int>(0, 9)(random);
    // Of ten draws on average six stay within 256 bytes, three within 16 KiB and one may reach the
    // maximum. Zero is possible too, which sends the bare command.
    const std::size_t limit = kind < 6 ? std::min<std::size_t>(max, 256)
        : kind < 9                    ? std::min<std::size_t>(max, 16 * 1024)
                                      : max;
    return std::uniform_int_distribution<std::size_t>(0, limit)(random);
}

// Waits on the descriptor for at most `ms`; what came in is read and dropped.
// False once the server has closed the connection (or it failed).
bool dropWhatCame(int fd, short events, int ms, short &seen)
{
    // Input is watched even when the caller waits to send: a server stuck on unread replies might
    // stop reading, and both sides would stall.
    pollfd watched{fd, short(events | POLLIN), 0};
    seen = 0;
    // A timeout tells nothing about the connection, so it counts as still open.
    if (::poll(&watched, 1, ms) <= 0)
        return true;
    seen = watched.revents;
    if (!(seen & (POLLIN | POLLHUP | POLLERR)))
        return true;
    char scratch[65536];
    for (;;) {
        const ssize_t n = ::recv(fd, scratch, sizeof scratch, MSG_DONTWAIT);
        if (n > 0)
            continue;
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes mean the server has closed; "would block" means all input so far is read and
        // the connection lives.
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

} // namespace

std::vector<std::string> commandStartsOf(net::Family family)
{
    std::vector<std::string> starts;
    const std::unique_ptr<net::ServiceDispatch> dispatch = dispatchOf(family);
    if (!dispatch)
        return starts;
    const net::DispatchTable &table = *dispatch->table();
    for (int i = 0; i < table.size(); ++i) {
        const net::CommandEntry &entry = table.entry(i);
        // The position is filled with blanks here; the clients fill it with
        // random bytes of the same length.
        starts.push_back(std::string(std::size_t(std::max(entry.position - 1, 0)), ' ')
                         + entry.command.toLatin1().toStdString());
    }
    return starts;
}

FuzzingClients::FuzzingClients(std::vector<FuzzTarget> targets, std::string versionTag, FuzzPlan plan)
    : targets_(std::move(targets))
    , tag_(padded(std::move(versionTag), 20))
    , plan_(plan)
{
    // Started last, once targets, tag and plan are set, because the threads read them at once.
    for (int i = 0; i < plan_.clients; ++i)
        threads_.emplace_back([this, i] { run(i); });
}

FuzzingClients::~FuzzingClients()
{
    stop();
}

void FuzzingClients::stop()
{
    stopping_ = true;
    for (std::thread &thread : threads_) {
        // The check lets the destructor call this again after an explicit stop.
        if (thread.joinable())
            thread.join();
    }
}

void FuzzingClients::run(int client)
{
    // Gives each client its own repeatable sequence: seed 3 and client 2 start from 23759.
    std::mt19937 random(plan_.seed * 7919u + unsigned(client));
    // Needs at least one target, as the upper bound is the size minus one.
    std::uniform_int_distribution<std::size_t> anyTarget(0, targets_.size() - 1);
    std::uniform_int_distribution<int> pipelined(1, std::max(plan_.maxPipelined, 1));
    std::uniform_int_distribution<int> percent(0, 99);
    while (!stopping_) {
        const FuzzTarget &target = targets_[anyTarget(random)];
        if (target.commands.empty())
            continue;
        const int fd = connectLoopback(target.port);
        if (fd < 0) {
            // The pause keeps a client from spinning while the server takes no connections.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        // Every request of the connection, each a whole frame.
        std::vector<std::string> frames;
        std::uniform_int_distribution<std::size_t> anyCommand(0, target.commands.size() - 1);
        for (int i = pipelined(random); i > 0; --i) {
            std::string text = target.commands[anyCommand(random)];
            // The leading blanks stand for the bytes before the command's position; replacing them
            // one for one keeps the command where the table expects it.
            const std::size_t lead = text.find_first_not_of(' ');
            if (lead != std::string::npos && lead > 0)
                text.replace(0, lead, randomBytes(random, lead));
            text += randomBytes(random, bodySize(random, plan_.maxBody));
            // The 40 is the tag and the password, 20 bytes each: a text of 25 bytes gets the
            // length 65 and makes a frame of 75.
            frames.push_back(fuzzLengthHeader(40 + text.size()) + tag_ + padded(target.password, 20) + text);
        }
        bool open = true;
        for (std::size_t i = 0; i < frames.size() && open && !stopping_; ++i) {
            std::size_t done = 0;
            while (done < frames[i].size() && open && !stopping_) {
                // Without MSG_NOSIGNAL, sending to a closed connection would raise SIGPIPE and end
                // the test process. MSG_DONTWAIT returns when the send buffer is full, so replies
                // can be read in between.
                const ssize_t n = ::send(fd, frames[i].data() + done, frames[i].size() - done,
                                         MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n > 0) {
                    done += std::size_t(n);
                    continue;
                }
                if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                    open = false;
                    break;
                }
                short seen = 0;
                open = dropWhatCame(fd, POLLOUT, 100, seen);
            }
            // A frame cut short by a close or a stop isn't counted.
            if (done == frames[i].size())
                ++requests_;
        }
        // Ends the sending side alone, so the server sees the end of input while its replies can
        // still arrive.
        if (open && percent(random) < plan_.halfClosePercent)
            ::shutdown(fd, SHUT_WR);
        // A short while for the replies, or until the server closes.
        const auto until = std::chrono::steady_clock::now()
            + std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 500)(random));
        // A short draw closes the connection while replies may still be on their way.
        while (open && !stopping_ && std::chrono::steady_clock::now() < until) {
            short seen = 0;
            open = dropWhatCame(fd, 0, 20, seen);
        }
        ::close(fd);
    }
}

} // namespace cc::test
