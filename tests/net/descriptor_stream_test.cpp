#include "net/DescriptorStream.h"
#include "platform/os/PostedTurn.h"
#include "support/LoopbackSocket.h"
#include "support/ProgramEndForACase.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <optional>

namespace descriptor_stream_test {

using cc::net::DescriptorStream;

namespace {

// Runs the event loop until the condition holds or a few seconds pass.
bool spinUntil(const std::function<bool()> &condition, int ms = 3000)
{
    QDeadlineTimer until(ms);
    while (!condition()) {
        if (until.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A connected pair: the stream's side, non-blocking, and the peer's plain descriptor.
struct Pair {
    Pair()
    {
        int fds[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
        int small = 4096;
        ::setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
        stream = std::make_unique<DescriptorStream>(fds[0]);
        peer = fds[1];
    }
    ~Pair()
    {
        stream.reset();
        if (peer >= 0)
            ::close(peer);
    }
    // Reads what the peer can read within a short while.
    QByteArray drainPeer(qsizetype expected)
    {
        QByteArray got;
        char buffer[8192];
        while (got.size() < expected) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const ssize_t n = ::recv(peer, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0)
                got.append(buffer, n);
            else if (n == 0)
                break;
        }
        return got;
    }
    std::unique_ptr<DescriptorStream> stream;
    int peer = -1;
};

// A connected loopback TCP pair, as the server's connections are: the
// stream's side, accepted and non-blocking, and the peer's plain descriptor.
struct TcpPair {
    TcpPair()
    {
        const cc::test::LoopbackEnds ends = cc::test::connectedLoopbackEnds();
        EXPECT_GE(ends.accepted, 0);
        ::fcntl(ends.accepted, F_SETFL, ::fcntl(ends.accepted, F_GETFL) | O_NONBLOCK);
        stream = std::make_unique<DescriptorStream>(ends.accepted);
        descriptor = ends.accepted;
        peer = ends.peer;
    }
    ~TcpPair()
    {
        stream.reset();
        if (peer >= 0)
            ::close(peer);
    }
    // Waits until the stream's side of the network has `events` (POLLIN,
    // POLLRDHUP: the peer's close, POLLERR: its reset), the stream's own
    // notifier left out (the loop does not run meanwhile).
    bool networkHas(short events) const
    {
        pollfd watched{descriptor, events, 0};
        return ::poll(&watched, 1, 3000) == 1 && (watched.revents & events) != 0;
    }
    std::unique_ptr<DescriptorStream> stream;
    int descriptor = -1;
    int peer = -1;
};

QByteArray pattern(qsizetype size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(seed + i % 23);
    return bytes;
}

} // namespace

TEST(DescriptorStream, WhatTheNetworkCannotTakeLeavesLaterInOrder)
{
    Pair pair;
    int progress = 0;
    QObject::connect(pair.stream.get(), &DescriptorStream::bytesWritten, [&] { ++progress; });
    const QByteArray first = pattern(300 * 1024, 'a');
    const QByteArray second = pattern(1000, 'A');
    ASSERT_TRUE(pair.stream->write(first));
    EXPECT_GT(pair.stream->bytesToWrite(), 0); // more than the network buffers
    ASSERT_TRUE(pair.stream->write(second));    // queued behind the first
    EXPECT_EQ(pair.drainPeer(first.size() + second.size()), first + second);
    ASSERT_TRUE(spinUntil([&] { return pair.stream->bytesToWrite() == 0; }));
    EXPECT_GT(progress, 1);
}

// A peer that closes its side has sent all it will: the stream reads it all,
// says so, and stays open for the replies.
TEST(DescriptorStream, APeersCloseEndsItsInputAfterAllItSentAndRepliesStillLeave)
{
    Pair pair;
    bool ended = false;
    QByteArray read;
    QObject::connect(pair.stream.get(), &DescriptorStream::readyRead, [&] { read += pair.stream->readAvailable(); });
    QObject::connect(pair.stream.get(), &DescriptorStream::ended, [&] { ended = true; });
    ASSERT_EQ(::send(pair.peer, "last words", 10, 0), 10);
    ASSERT_EQ(::shutdown(pair.peer, SHUT_WR), 0);
    ASSERT_TRUE(spinUntil([&] { return pair.stream->inputEnded(); }));
    EXPECT_EQ(read, QByteArray("last words")); // everything sent before the close came first
    EXPECT_FALSE(ended);
    EXPECT_TRUE(pair.stream->isConnected());
    EXPECT_EQ(pair.stream->readAvailable(), QByteArray());
    ASSERT_TRUE(pair.stream->write("the reply"));
    EXPECT_EQ(pair.drainPeer(9), QByteArray("the reply"));
}

TEST(DescriptorStream, WhileNotReadingALittleIsHeldAndThePeersCloseOrResetIsStillSeen)
{
    Pair pair;
    bool ended = false;
    int readyReads = 0;
    QObject::connect(pair.stream.get(), &DescriptorStream::readyRead, [&] { ++readyReads; });
    QObject::connect(pair.stream.get(), &DescriptorStream::ended, [&] { ended = true; });
    pair.stream->setReading(false);
    ASSERT_EQ(::send(pair.peer, "held", 4, 0), 4);
    ASSERT_TRUE(spinUntil([&] { return pair.stream->bytesAvailable() == 4; }));
    EXPECT_EQ(readyReads, 0);
    // Reading again hands over what was held, then what came after it.
    ASSERT_EQ(::send(pair.peer, "+more", 5, 0), 5);
    ASSERT_TRUE(spinUntil([&] { return pair.stream->bytesAvailable() == 9; }));
    pair.stream->setReading(true);
    EXPECT_EQ(pair.stream->readAvailable(), QByteArray("held+more"));

    // The peer's close behind what it sent: held, and its end seen.
    pair.stream->setReading(false);
    ASSERT_EQ(::send(pair.peer, "bye", 3, 0), 3);
    ASSERT_EQ(::shutdown(pair.peer, SHUT_WR), 0);
    ASSERT_TRUE(spinUntil([&] { return pair.stream->inputEnded(); }));
    EXPECT_EQ(pair.stream->readAvailable(), QByteArray("bye"));
    EXPECT_FALSE(ended);

    // A peer that resets (it closes with a reply unread) ends the stream.
    Pair reset;
    bool resetEnded = false;
    QObject::connect(reset.stream.get(), &DescriptorStream::ended, [&] { resetEnded = true; });
    reset.stream->setReading(false);
    ASSERT_TRUE(reset.stream->write("never read"));
    ::close(reset.peer);
    reset.peer = -1;
    ASSERT_TRUE(spinUntil([&] { return resetEnded; }));
    EXPECT_FALSE(reset.stream->isConnected());
}

// Once the program's end is under way nothing more is read ahead: the
// connection closes with what it holds. Before, every readable connection
// that did not read took a read and a buffer of up to 64 KB in the loop's
// last turns, thousands of them under load, with the end waiting.
TEST(DescriptorStream, OnceTheEndIsUnderWayNothingMoreIsHeld)
{
    Pair pair;
    pair.stream->setReading(false);
    ASSERT_EQ(::send(pair.peer, "held", 4, 0), 4);
    ASSERT_TRUE(spinUntil([&] { return pair.stream->bytesAvailable() == 4; }));

    const cc::test::ProgramEndForACase endForTheCase;
    cc::os::beginProgramEnd();
    ASSERT_EQ(::send(pair.peer, "+more", 5, 0), 5);
    // The bytes are readable at once: this pass of the loop sees them.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(pair.stream->bytesAvailable(), 4);
}

// A look for the peer's end reads nothing, and finds the end whatever waits
// unread ahead of it: behind a request pipelined, the end is seen and the
// request is still read after the look, the input ending only with the read
// that meets the end; a close with nothing unread ahead of it ends the input
// at once, as a read would have found it; and replies still leave. A reset
// ends the stream.
TEST(DescriptorStream, ALookFindsAnEndThatArrivedWhateverWaitsUnreadAheadOfIt)
{
    struct Case {
        const char *name;
        QByteArray sent; // by the peer
        bool closed;     // the peer ended its side behind it
        bool readFirst;  // the stream read what came before it looked
        bool endSeen;
        bool inputEndedByTheLook;
        QByteArray readAfter; // what the stream reads after its look
    };
    const Case cases[] = {
        {"nothing arrived", {}, false, false, false, false, {}},
        {"a request waits", "next", false, false, false, false, "next"},
        {"a request waits ahead of the close", "next", true, false, true, false, "next"},
        {"the close behind what was read", "call", true, true, true, true, {}},
        {"a close alone", {}, true, false, true, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TcpPair pair;
        ASSERT_EQ(::send(pair.peer, c.sent.constData(), std::size_t(c.sent.size()), 0), c.sent.size());
        ASSERT_EQ(c.closed ? ::shutdown(pair.peer, SHUT_WR) : 0, 0);
        // What was sent has arrived (nothing to wait for when nothing was).
        const short arrived = c.closed ? POLLRDHUP : c.sent.isEmpty() ? 0 : POLLIN;
        ASSERT_TRUE(arrived == 0 || pair.networkHas(arrived));
        if (c.readFirst) {
            EXPECT_EQ(pair.stream->readAvailable(), c.sent); // and not yet the end behind it
            EXPECT_FALSE(pair.stream->inputEnded());
        }

        EXPECT_EQ(pair.stream->looksForPeerEnd(), c.endSeen);
        EXPECT_EQ(pair.stream->peerEndArrived(), c.endSeen);
        EXPECT_EQ(pair.stream->inputEnded(), c.inputEndedByTheLook);
        EXPECT_TRUE(pair.stream->isConnected());
        EXPECT_EQ(pair.stream->readAvailable(), c.readAfter);
        // The next read meets the end, if there is one.
        EXPECT_EQ(pair.stream->readAvailable(), QByteArray());
        EXPECT_EQ(pair.stream->inputEnded(), c.closed);
        EXPECT_EQ(pair.stream->looksForPeerEnd(), c.endSeen);
        ASSERT_TRUE(pair.stream->write("reply"));
        char got[8] = {};
        EXPECT_EQ(::recv(pair.peer, got, sizeof got, 0), 5);
    }

    // A reset: the look finds it, and the stream ends by its peer, as after a
    // read that met it.
    TcpPair pair;
    std::optional<bool> endedByPeer;
    QObject::connect(pair.stream.get(), &DescriptorStream::ended, [&](bool byPeer) { endedByPeer = byPeer; });
    const linger abortive{1, 0};
    ASSERT_EQ(::setsockopt(pair.peer, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive), 0);
    ::close(pair.peer);
    pair.peer = -1;
    ASSERT_TRUE(pair.networkHas(POLLERR | POLLHUP));
    EXPECT_TRUE(pair.stream->looksForPeerEnd());
    EXPECT_TRUE(pair.stream->looksForPeerEnd()); // and tells it again
    ASSERT_TRUE(spinUntil([&] { return endedByPeer.has_value(); }));
    EXPECT_TRUE(*endedByPeer);
    EXPECT_FALSE(pair.stream->isConnected());
}

TEST(DescriptorStream, AWriteToAPeerThatIsGoneFailsAndEndsTheStream)
{
    Pair pair;
    std::optional<bool> endedByPeer;
    QObject::connect(pair.stream.get(), &DescriptorStream::ended, [&](bool byPeer) { endedByPeer = byPeer; });
    ::close(pair.peer);
    pair.peer = -1;
    EXPECT_FALSE(pair.stream->write("anyone there?"));
    ASSERT_TRUE(endedByPeer.has_value()); // at once, as the caller sees the failure
    EXPECT_TRUE(*endedByPeer);
}

} // namespace descriptor_stream_test
