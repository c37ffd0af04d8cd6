/*
 * Opens a set of loopback connections and floods them from one background thread, which polls them
 * all and sends without blocking. The constructor fills the descriptor list before that thread
 * starts, and the list is not changed afterwards, so both threads read it without a lock. Progress
 * reaches the caller's thread through atomic counters, which the waiting methods watch while the
 * server works. Stopping joins the thread, and only then are the sockets closed.
 */
#include "support/PressingPeers.h"

#include "support/LoopbackSocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace cc::test {

// `unit` must not be empty, or the loop would never end. With a unit of 4 bytes and a size of 10
// the block grows to 8 and stops, as 12 would not fit.
std::string wholeCopies(const std::string &unit, std::size_t size)
{
    std::string block = unit;
    while (block.size() + unit.size() <= size)
        block += unit;
    return block;
}

PressingPeers::PressingPeers(std::uint16_t port, int count, std::string bytes, Sending how)
    : bytes_(std::move(bytes))
    , how_(how)
{
    for (int i = 0; i < count; ++i) {
        const int fd = connectLoopback(port);
        // A failed connect is skipped, so connected() may be less than `count`.
        if (fd >= 0)
            descriptors_.push_back(fd);
    }
    sender_ = std::thread([this] { run(); });
}

PressingPeers::~PressingPeers()
{
    stop();
    for (const int fd : descriptors_)
        ::close(fd);
}

void PressingPeers::stop()
{
    stopping_ = true;
    // The destructor calls this again after an explicit stop; a thread already joined is not
    // joinable.
    if (sender_.joinable())
        sender_.join();
}

bool PressingPeers::sentAtLeast(std::uint64_t bytes, const WorkingProcess &server) const
{
    return whileItWorks(
        server, [&] { return sent_ >= bytes; }, {}, 5);
}

bool PressingPeers::allSentOnce(const WorkingProcess &server) const
{
    // A connection the server closes before taking all its bytes is never counted, so the wait
    // then ends with false.
    return whileItWorks(
        server, [&] { return sentOnce_ >= connected(); }, {}, 5);
}

void PressingPeers::run()
{
    // Per connection: how far into the bytes it is; -1 once it is done (sent
    // them once, or the server closed it).
    std::vector<std::ptrdiff_t> offsets(descriptors_.size(), 0);
    const auto size = std::ptrdiff_t(bytes_.size());
    std::vector<pollfd> watched;
    std::vector<std::size_t> which;
    const bool reading = how_ == Sending::AgainReading;
    const short events = reading ? short(POLLOUT | POLLIN) : short(POLLOUT);
    std::vector<char> dropped(reading ? 64 * 1024 : 0);
    while (!stopping_) {
        watched.clear();
        which.clear();
        for (std::size_t i = 0; i < descriptors_.size(); ++i) {
            if (offsets[i] >= 0) {
                watched.push_back({descriptors_[i], events, 0});
                which.push_back(i);
            }
        }
        if (watched.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        // The 20 ms limit lets the loop notice a stop even when no socket is ready.
        if (::poll(watched.data(), watched.size(), 20) <= 0)
            continue;
        for (std::size_t w = 0; w < watched.size() && !stopping_; ++w) {
            std::ptrdiff_t &offset = offsets[which[w]];
            if (reading && (watched[w].revents & POLLIN)) {
                const ssize_t n = ::recv(watched[w].fd, dropped.data(), dropped.size(), MSG_DONTWAIT);
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                    offset = -1; // the server closed it
                    continue;
                }
            }
            // Errors and hang-ups go on to the send, whose failure retires the connection.
            if (!(watched[w].revents & (POLLOUT | POLLERR | POLLHUP)))
                continue;
            // A few blocks at most, so that a connection the server reads as
            // fast as it is written leaves the others their share.
            for (int blocks = 0; blocks < 4;) {
                const ssize_t n = ::send(watched[w].fd, bytes_.data() + offset, std::size_t(size - offset),
                                         MSG_DONTWAIT | MSG_NOSIGNAL);
                if (n < 0) {
                    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                        offset = -1; // the server closed it
                    break;
                }
                sent_ += std::uint64_t(n);
                offset += n;
                // A partial send keeps its place and is not counted as a block: with 600 of 1000
                // bytes taken, the next send offers the other 400.
                if (offset < size)
                    continue;
                if (how_ == Sending::Once) {
                    ++sentOnce_;
                    offset = -1;
                    break;
                }
                offset = 0;
                ++blocks;
            }
        }
    }
}

} // namespace cc::test
