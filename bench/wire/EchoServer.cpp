/*
 * Accepts loopback connections and answers their frames from one thread of its own. The
 * constructor binds and listens before it starts that thread, so the port is known and connects
 * can queue as soon as construction ends. The loop reads a ready socket until it is empty, cuts
 * whole frames from the peer's input into replies in its output, then sends what the socket takes.
 * The peers live in the loop's own map and need no lock; the destructor stops the loop through an
 * atomic flag and a wake descriptor.
 */
#include "wire/EchoServer.h"

#include "wire/WireFrames.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <unordered_map>

namespace cc::bench {

namespace {

struct Peer {
    std::string in;
    std::string out;
};

// Sends until the output is empty or the socket takes no more; what is left stays in the peer's
// buffer for a later call.
void flush(int fd, Peer &peer)
{
    while (!peer.out.empty()) {
        const ssize_t n = ::send(fd, peer.out.data(), peer.out.size(), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        peer.out.erase(0, std::size_t(n));
    }
}

// Cuts whole frames off the input and answers each.
void serve(Peer &peer)
{
    std::size_t pos = 0;
    while (peer.in.size() - pos >= 10) {
        const long length = readLength(peer.in.data() + pos);
        // Without a usable length the start of the next frame is unknown, so all the buffered
        // input is dropped.
        if (length < 0) {
            pos = peer.in.size();
            break;
        }
        // A frame still arriving stays buffered: with a length of 50 and 45 bytes here, 45 < 60
        // ends the loop until more is read.
        if (peer.in.size() - pos < 10 + std::size_t(length))
            break;
        // The reply leaves out the first 40 bytes of the body: a length of 50 gives 10 bytes of
        // text, a length of 40 or less gives none.
        const std::size_t skip = std::min<std::size_t>(40, std::size_t(length));
        peer.out += replyFrame(peer.in.substr(pos + 10 + skip, std::size_t(length) - skip));
        pos += 10 + std::size_t(length);
    }
    peer.in.erase(0, pos);
}

} // namespace

EchoServer::EchoServer()
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    int one = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::listen(listener_, 1024);
    // The port was bound as 0, so the kernel chose it and has to be asked which.
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length);
    port_ = ntohs(address.sin_port);
    epoll_ = epoll_create1(0);
    wake_ = eventfd(0, EFD_NONBLOCK);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = listener_;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, listener_, &event);
    event.data.fd = wake_;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event);
    thread_ = std::thread([this] { run(); });
}

EchoServer::~EchoServer()
{
    // The flag is set before the wake, so the woken loop sees it; the join comes before the closes
    // because the loop still uses the descriptors.
    stop_ = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
    thread_.join();
    ::close(listener_);
    ::close(epoll_);
    ::close(wake_);
}

void EchoServer::run()
{
    std::unordered_map<int, Peer> peers;
    epoll_event events[256];
    char chunk[65536];
    while (!stop_) {
        const int ready = epoll_wait(epoll_, events, 256, 200);
        for (int i = 0; i < ready; ++i) {
            const int fd = events[i].data.fd;
            if (fd == wake_)
                continue;
            if (fd == listener_) {
                for (;;) {
                    const int peer = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK);
                    if (peer < 0)
                        break;
                    int one = 1;
                    setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                    epoll_event event{};
                    event.events = EPOLLIN;
                    event.data.fd = peer;
                    epoll_ctl(epoll_, EPOLL_CTL_ADD, peer, &event);
                    peers[peer];
                }
                continue;
            }
            Peer &peer = peers[fd];
            bool open = true;
            for (;;) {
                const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
                if (n > 0) {
                    peer.in.append(chunk, std::size_t(n));
                    continue;
                }
                if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                    open = false;
                break;
            }
            // Frames that came before the peer closed its sending side are answered before the
            // socket is closed.
            serve(peer);
            flush(fd, peer);
            if (!open) {
                ::close(fd);
                peers.erase(fd);
            }
        }
    }
    for (auto &[fd, peer] : peers)
        ::close(fd);
}

} // namespace cc::bench
