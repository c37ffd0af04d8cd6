#include "net/LingeringClose.h"

#include <QDeadlineTimer>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>
#include <vector>

namespace cc::net {

namespace {

struct Lingering {
    int descriptor = -1;
    QByteArray unsent;
    bool sendingEnded = false;
};

// One set per thread, as the connections are. Plain values only: a
// connection of a program-wide service may still close as the thread's
// objects are destroyed at exit, after the end has finished its lingering.
thread_local bool closesLinger = false;
thread_local std::vector<Lingering> *lingeringDescriptors = nullptr;

// Sends what the network takes now; false when the descriptor failed (its
// peer has gone: nothing more can reach it).
bool sendWhatGoes(Lingering &held)
{
    while (!held.unsent.isEmpty()) {
        const ssize_t n = ::send(held.descriptor, held.unsent.constData(), std::size_t(held.unsent.size()),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            held.unsent.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    if (!held.sendingEnded) {
        // The peer reads the end behind the last reply.
        ::shutdown(held.descriptor, SHUT_WR);
        held.sendingEnded = true;
    }
    return true;
}

// What one look at a peer reads and drops at most, so that a peer that sends
// faster than it is read leaves room for the others and for the deadline.
constexpr std::size_t kDropPerLook = 256 * 1024;

// The cut after the limit: the time it takes at most to drop, for every peer
// together, what their peers have sent.
constexpr std::chrono::milliseconds kCutDropLimit{100};

// Reads and drops what the peer has sent, as much as one look takes and never
// past the deadline; false once the peer has closed (or the descriptor failed).
bool dropInput(int descriptor, const QDeadlineTimer &deadline)
{
    static char scratch[64 * 1024];
    std::size_t dropped = 0;
    while (dropped < kDropPerLook) {
        const ssize_t n = ::recv(descriptor, scratch, sizeof scratch, MSG_DONTWAIT);
        if (n > 0) {
            dropped += std::size_t(n);
            if (deadline.hasExpired())
                return true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return true;
}

} // namespace

void lingerOnCloses()
{
    closesLinger = true;
}

bool lingeringOnCloses()
{
    return closesLinger;
}

void lingerOn(int descriptor, QByteArray unsent)
{
    Lingering held{descriptor, std::move(unsent)};
    if (!sendWhatGoes(held)) {
        ::close(descriptor);
        return;
    }
    if (!lingeringDescriptors)
        lingeringDescriptors = new std::vector<Lingering>;
    lingeringDescriptors->push_back(std::move(held));
}

int finishLingering(std::chrono::milliseconds limit)
{
    // From here on a connection that closes closes at once.
    closesLinger = false;
    const std::unique_ptr<std::vector<Lingering>> taken(std::exchange(lingeringDescriptors, nullptr));
    if (!taken)
        return 0;
    std::vector<Lingering> &held = *taken;
    const QDeadlineTimer deadline(limit);
    while (!held.empty() && !deadline.hasExpired()) {
        std::vector<pollfd> watched;
        watched.reserve(held.size());
        for (const Lingering &h : held)
            watched.push_back({h.descriptor, short(POLLIN | (h.unsent.isEmpty() ? 0 : POLLOUT)), 0});
        const int ready = ::poll(watched.data(), watched.size(), int(std::max<qint64>(deadline.remainingTime(), 1)));
        if (ready < 0 && errno != EINTR)
            break;
        std::vector<Lingering> still;
        for (std::size_t i = 0; i < held.size(); ++i) {
            Lingering &h = held[i];
            const short seen = watched[i].revents;
            bool open = true;
            if (seen & POLLOUT)
                open = sendWhatGoes(h);
            if (open && (seen & (POLLIN | POLLHUP | POLLERR)))
                open = dropInput(h.descriptor, deadline);
            if (open)
                still.push_back(std::move(h));
            else
                ::close(h.descriptor);
        }
        held = std::move(still);
    }
    // Peers that did not close in time: what they sent is dropped first, so
    // that the close ends the connection without a reset where it can. A peer
    // that sends on faster than it is read gets its reset: the drop is bounded.
    const int cut = int(held.size());
    const QDeadlineTimer cutDeadline(kCutDropLimit);
    for (const Lingering &h : held) {
        if (!cutDeadline.hasExpired())
            dropInput(h.descriptor, cutDeadline);
        ::close(h.descriptor);
    }
    return cut;
}

} // namespace cc::net
