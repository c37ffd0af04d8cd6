#include "support/LoopbackSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace cc::test {

int connectLoopback(std::uint16_t port, int receiveBuffer)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // Set before connecting, because TCP agrees its window scaling in the handshake.
    if (receiveBuffer > 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Still blocking here, so the result is final; a non-blocking connect would return at once
    // with EINPROGRESS.
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    return fd;
}

LoopbackEnds connectedLoopbackEnds()
{
    LoopbackEnds ends;
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, so bind picks a free one and getsockname writes it back for the connect
    // below.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 && ::listen(listener, 1) == 0
        && ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) == 0) {
        ends.peer = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The backlog completes this handshake before accept4 runs, so one thread can do both.
        if (::connect(ends.peer, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
            ends.accepted = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    }
    ::close(listener);
    // On a failure accepted is still -1, while peer may hold an open descriptor.
    return ends;
}

} // namespace cc::test
