// The gentle close of the program's end on a real loopback connection: the
// peer reads the last reply and then an orderly end, also when its own input
// lay unread on this side (where a plain close answers with a reset), and
// what was still to send leaves first; a peer that does not close is cut
// after the limit.
#include "net/LingeringClose.h"
#include "support/LoopbackSocket.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace lingering_close_test {

using namespace std::chrono_literals;

namespace {

// A connected loopback pair: this side's descriptor (as the server accepted
// it) and the peer's.
struct Loopback {
    Loopback()
    {
        const cc::test::LoopbackEnds ends = cc::test::connectedLoopbackEnds();
        server = ends.accepted;
        peer = ends.peer;
    }
    ~Loopback()
    {
        if (peer >= 0)
            ::close(peer);
    }

    int server = -1;
    int peer = -1;
};

// What the peer reads up to its end, and how the end came: 0 for an orderly
// end, else the error (ECONNRESET for a reset).
struct PeerRead {
    QByteArray bytes;
    int end = -1;
};

PeerRead readToTheEnd(int descriptor)
{
    PeerRead read;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::recv(descriptor, chunk, sizeof chunk, 0);
        if (n > 0) {
            read.bytes.append(chunk, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        read.end = n == 0 ? 0 : errno;
        return read;
    }
}

} // namespace

TEST(LingeringClose, ThePeerReadsWhatWasSentThenAnOrderlyEndThoughItsInputLayUnread)
{
    Loopback pair;
    const QByteArray reply = "0000000034@@SendingDataToCCServer-Accepted@@";
    ASSERT_EQ(::send(pair.server, reply.constData(), std::size_t(reply.size()), 0), reply.size());
    // The peer has acknowledged and sent its next request; this side never read them.
    const QByteArray unread = "acknowledgement and the next request";
    ASSERT_EQ(::send(pair.peer, unread.constData(), std::size_t(unread.size()), 0), unread.size());
    pollfd arrived{pair.server, POLLIN, 0}; // in this side's buffer, unread
    ASSERT_EQ(::poll(&arrived, 1, 5000), 1);

    cc::net::lingerOn(pair.server, {});
    PeerRead read;
    std::thread peer([&] {
        read = readToTheEnd(pair.peer);
        ::close(pair.peer); // as a client does once its link has ended
        pair.peer = -1;
    });
    EXPECT_EQ(cc::net::finishLingering(2s), 0) << "the peer's close was not waited for";
    peer.join();
    EXPECT_EQ(read.bytes, reply);
    EXPECT_EQ(read.end, 0) << "the connection was reset";
}

TEST(LingeringClose, WhatWasStillToSendLeavesFirst)
{
    Loopback pair;
    QByteArray unsent(4 * 1024 * 1024, 'r'); // far more than the network takes at once
    unsent.back() = 'e';
    cc::net::lingerOn(pair.server, unsent);
    PeerRead read;
    std::thread peer([&] {
        read = readToTheEnd(pair.peer);
        ::close(pair.peer);
        pair.peer = -1;
    });
    EXPECT_EQ(cc::net::finishLingering(10s), 0);
    peer.join();
    EXPECT_EQ(read.bytes.size(), unsent.size());
    EXPECT_EQ(read.bytes, unsent);
    EXPECT_EQ(read.end, 0);
}

TEST(LingeringClose, APeerThatDoesNotCloseIsCutAfterTheLimit)
{
    Loopback pair;
    cc::net::lingerOn(pair.server, "last reply");
    EXPECT_EQ(cc::net::finishLingering(100ms), 1);
    // Its side ended: the peer reads the reply and the end.
    const PeerRead read = readToTheEnd(pair.peer);
    EXPECT_EQ(read.bytes, QByteArray("last reply"));
    EXPECT_EQ(read.end, 0);
}

} // namespace lingering_close_test
