// Connections served in turn, in process: a connection whose peer sent many
// requests at once hands on a few per turn of the event loop, in their order,
// while another connection's request is handed on in the first turn; once the
// program's end has begun, a request not yet handed on gets no turn. A peer
// that ends its side is handed every request it sent before its connection
// closes; one that resets ends it at once.
#include "support/TestClient.h"

#include "net/Connection.h"
#include "net/DescriptorStream.h"
#include "platform/os/PostedTurn.h"

#include <QCoro/QCoroTask>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace connection_turns_test {

using cc::net::Connection;
using cc::net::ConnectionPtr;
using cc::net::kMessagesPerTurn;
using cc::net::WaitFlag;
namespace FlagValue = cc::net::FlagValue;

namespace {

// A connection on one end of a socket pair; the test writes as its peer on
// the other. Every message handed on is noted with the connection's name.
struct Peer {
    Peer(char name, std::vector<QByteArray> &handed)
    {
        int fds[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
        connection = Connection::create(new cc::net::DescriptorStream(fds[0]), {});
        connection->setMessageSink([name, &handed](const ConnectionPtr &, const QByteArray &message, Connection::Handing) {
            handed.push_back(name + message);
        });
        peer = fds[1];
    }
    ~Peer()
    {
        connection->close();
        if (peer >= 0)
            ::close(peer);
    }
    // `count` requests "0", "1", ... in one write.
    void sendRequests(int count) const
    {
        QByteArray all;
        for (int i = 0; i < count; ++i)
            all += cc::test::TestClient::frameOf(QByteArray::number(i));
        ASSERT_EQ(::send(peer, all.constData(), std::size_t(all.size()), 0), all.size());
    }

    ConnectionPtr connection;
    int peer = -1;
};

// One pass of the event loop: the calls posted before it and the
// descriptors found ready. (A dispatcher may serve a call posted by a
// descriptor in the same pass: a connection gets at most two turns in one.)
void oneTurn()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

long handedBy(const std::vector<QByteArray> &handed, char name)
{
    return std::count_if(handed.begin(), handed.end(), [name](const QByteArray &m) { return m.front() == name; });
}

} // namespace

TEST(ConnectionTurns, ManyRequestsAtOnceAreHandedOnAFewPerTurnWhileAnotherIsServed)
{
    std::vector<QByteArray> handed;
    const Peer busy('a', handed);
    const Peer other('b', handed);
    busy.sendRequests(100);
    other.sendRequests(1);

    QDeadlineTimer deadline(10000);
    long before = 0;
    while (handedBy(handed, 'a') < 100 && !deadline.hasExpired()) {
        oneTurn();
        const long now = handedBy(handed, 'a');
        EXPECT_LE(now - before, 2 * kMessagesPerTurn);
        before = now;
    }
    // The other connection's request came in among the first turns.
    const auto otherAt = std::find(handed.begin(), handed.end(), QByteArray("b0"));
    ASSERT_NE(otherAt, handed.end());
    EXPECT_LE(otherAt - handed.begin(), 4 * kMessagesPerTurn);
    // Every request of the busy one, in the order sent.
    handed.erase(otherAt);
    ASSERT_EQ(handed.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(handed[std::size_t(i)], 'a' + QByteArray::number(i));

    // And it is read again: a later request is handed on.
    busy.sendRequests(1);
    deadline.setRemainingTime(10000);
    while (handed.size() < 101 && !deadline.hasExpired())
        oneTurn();
    EXPECT_EQ(handed.back(), QByteArray("a0"));
}

TEST(ConnectionTurns, OnceTheEndHasBegunNoRequestHeldGetsATurn)
{
    std::vector<QByteArray> handed;
    const Peer busy('a', handed);
    busy.sendRequests(100);
    QDeadlineTimer deadline(10000);
    while (handed.empty() && !deadline.hasExpired())
        oneTurn();
    const std::size_t begun = handed.size();
    ASSERT_GT(begun, 0u);
    ASSERT_LT(begun, 100u);

    cc::os::beginProgramEnd();
    for (int turn = 0; turn < 20; ++turn)
        oneTurn();
    cc::os::cancelProgramEnd();
    EXPECT_EQ(handed.size(), begun);
}

// Requests that take their time: a pass over the connections that wait with
// more ends once it has had its time (each connection's turn here takes
// longer than that), so the loop gets to its sockets and timers between
// turns; and a connection whose request comes meanwhile takes its turn as it
// arrives, not behind their backlog.
TEST(ConnectionTurns, APassOverThoseWaitingEndsWithItsTimeAndANewcomerIsNotHeldBehindThem)
{
    constexpr int kBusy = 5;
    std::vector<QByteArray> handed;
    std::vector<std::unique_ptr<Peer>> busy;
    for (int i = 0; i < kBusy; ++i) {
        busy.push_back(std::make_unique<Peer>(char('a' + i), handed));
        // Each request takes a few milliseconds: a turn of 8 outlasts a pass's time.
        busy.back()->connection->setMessageSink([name = char('a' + i), &handed](const ConnectionPtr &, const QByteArray &m, Connection::Handing) {
            handed.push_back(name + m);
            QThread::msleep(4);
        });
        busy.back()->sendRequests(40);
    }
    const Peer newcomer('z', handed);
    QDeadlineTimer deadline(30000);
    // The first turns come as the requests arrive; from then on, those with
    // more wait in the queue.
    while (handed.size() < kBusy * kMessagesPerTurn && !deadline.hasExpired())
        oneTurn();
    std::size_t before = handed.size();
    std::size_t sentAt = 0;
    while (handed.size() < kBusy * 40 + 1 && !deadline.hasExpired()) {
        if (sentAt == 0 && handed.size() >= kBusy * kMessagesPerTurn + 2 * kMessagesPerTurn) {
            newcomer.sendRequests(1);
            sentAt = handed.size();
        }
        oneTurn();
        // One turn from the queue, and the newcomer's.
        EXPECT_LE(handed.size() - before, kMessagesPerTurn + 1u);
        before = handed.size();
    }
    const auto served = std::find(handed.begin(), handed.end(), QByteArray("z0"));
    ASSERT_NE(served, handed.end());
    EXPECT_LE(std::size_t(served - handed.begin()) - sentAt, std::size_t(kMessagesPerTurn));
}

// Many connections whose peers each sent a backlog at the same moment, and a
// client that asks one thing meanwhile: the backlogs' first turns read them
// and hand on nothing ahead of the others, so the client is answered first,
// not behind a turn of each (before: behind 8 requests of every one of them).
TEST(ConnectionTurns, BacklogsArrivingTogetherHandOnNothingAheadOfAClientThatAsksOneThing)
{
    constexpr int kBacklogs = 50;
    std::vector<QByteArray> handed;
    std::vector<std::unique_ptr<Peer>> backlogs;
    for (int i = 0; i < kBacklogs; ++i)
        backlogs.push_back(std::make_unique<Peer>(char('A' + i), handed));
    const Peer client('z', handed);
    for (const auto &peer : backlogs)
        peer->sendRequests(100);
    client.sendRequests(1);

    QDeadlineTimer deadline(10000);
    while (handed.size() < std::size_t(kBacklogs) * 100 + 1 && !deadline.hasExpired())
        oneTurn();
    ASSERT_EQ(handed.size(), std::size_t(kBacklogs) * 100 + 1);
    const auto served = std::find(handed.begin(), handed.end(), QByteArray("z0"));
    ASSERT_NE(served, handed.end());
    EXPECT_LT(served - handed.begin(), kMessagesPerTurn);
    // Each backlog's requests in the order sent.
    for (int i = 0; i < kBacklogs; ++i) {
        int next = 0;
        for (const QByteArray &m : handed) {
            if (m.front() == char('A' + i)) {
                EXPECT_EQ(m.mid(1), QByteArray::number(next++)) << "connection " << i;
            }
        }
    }
}

namespace {

// A sender that has written its reply and waits for the peer's acknowledgement.
QCoro::Task<> awaitAcknowledgement(ConnectionPtr connection, std::optional<int> &answer)
{
    connection->beginRequest();
    connection->setFlag(WaitFlag::Record, FlagValue::Waiting);
    const int value = co_await connection->until(WaitFlag::Record);
    answer = value;
    connection->endRequest();
}

} // namespace

TEST(ConnectionTurns, APeerThatEndsItsSideIsHandedEveryRequestThenItsConnectionCloses)
{
    std::vector<QByteArray> handed;
    Peer peer('a', handed);
    std::optional<cc::net::Closure> closure;
    QObject::connect(peer.connection.get(), &Connection::closed, [&](cc::net::Closure how) { closure = how; });
    // The last request's sender waits for an acknowledgement the peer can no
    // longer send.
    std::optional<int> answer;
    std::optional<QCoro::Task<>> sender;
    peer.connection->setMessageSink([&](const ConnectionPtr &c, const QByteArray &message, Connection::Handing) {
        handed.push_back('a' + message);
        if (message == "99")
            sender.emplace(awaitAcknowledgement(c, answer));
    });
    peer.sendRequests(100);
    // And the start of a request it never completes.
    ASSERT_EQ(::send(peer.peer, "        50", 10, 0), 10);
    ASSERT_EQ(::shutdown(peer.peer, SHUT_WR), 0);

    QDeadlineTimer deadline(10000);
    while (!closure && !deadline.hasExpired())
        oneTurn();
    ASSERT_EQ(handed.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(handed[std::size_t(i)], 'a' + QByteArray::number(i));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, FlagValue::Closed);
    ASSERT_TRUE(closure.has_value());
    EXPECT_EQ(*closure, cc::net::Closure::ByPeer);
}

// A peer that sends its requests, in one write or a few bytes at a time, and
// ends its side, to a connection whose requests each stay under way until a
// later turn of the loop (so that, with a low limit, its reading pauses and
// resumes again and again): every request is handed on, in order, and the
// connection closes; between events it always has a turn coming or reads on.
// The counts are those where a turn could hand on exactly the last requests
// held (multiples of a turn's) and their neighbours. Before, a connection that
// had read ahead to the peer's end and then handed on exactly its last
// requests in a turn was neither read nor closed again.
TEST(ConnectionTurns, AHalfClosingPeerIsHandedEveryRequestAndClosedWhateverItsCountAndWrites)
{
    for (const int limit : {0, 4}) {
        for (const std::size_t split : {std::size_t(0), std::size_t(7), std::size_t(1)}) {
            for (const int count : {1, 7, 8, 9, 15, 16, 17, 24, 64, 65, 512, 3008}) {
                SCOPED_TRACE(testing::Message() << count << " requests, writes of " << split << " bytes, limit " << limit);
                int fds[2];
                ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
                ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
                Connection::Setup setup;
                setup.maxPendingReplies = limit;
                const ConnectionPtr connection = Connection::create(new cc::net::DescriptorStream(fds[0]), setup);
                std::vector<QByteArray> handed;
                connection->setMessageSink([&handed](const ConnectionPtr &c, const QByteArray &message, Connection::Handing) {
                    handed.push_back(message);
                    c->beginRequest();
                    QMetaObject::invokeMethod(
                        c.get(), [c] { c->endRequest(); }, Qt::QueuedConnection);
                });
                std::optional<cc::net::Closure> closure;
                QObject::connect(connection.get(), &Connection::closed, [&](cc::net::Closure how) { closure = how; });

                QByteArray all;
                for (int i = 0; i < count; ++i)
                    all += cc::test::TestClient::frameOf(QByteArray::number(i));
                std::thread peer([fd = fds[1], all, split] {
                    const std::size_t piece = split > 0 ? split : std::size_t(all.size());
                    for (qsizetype sent = 0; sent < all.size();) {
                        const ssize_t n = ::send(fd, all.constData() + sent,
                                                 std::min(piece, std::size_t(all.size() - sent)), MSG_NOSIGNAL);
                        if (n <= 0)
                            break;
                        sent += n;
                    }
                    ::shutdown(fd, SHUT_WR);
                });
                QDeadlineTimer deadline(30000);
                while (!closure && !deadline.hasExpired()) {
                    oneTurn();
                    if (!closure) {
                        ASSERT_TRUE(connection->turnStateHolds()) << "after " << handed.size() << " handed on";
                    }
                }
                peer.join();
                ::close(fds[1]);
                ASSERT_TRUE(closure.has_value()) << handed.size() << " handed on, not closed";
                EXPECT_EQ(*closure, cc::net::Closure::ByPeer);
                ASSERT_EQ(handed.size(), std::size_t(count));
                for (int i = 0; i < count; ++i)
                    ASSERT_EQ(handed[std::size_t(i)], QByteArray::number(i));
                connection->setMessageSink({});
            }
        }
    }
}

// A peer's end that a look finds before the connection has read it (the
// look of a posting about to write): the peer has left, whatever waits
// unread ahead of its end. With nothing ahead, the connection goes on as if
// a read had found the end, to its close; requests pipelined ahead of the
// end (more than a turn's) are all read and handed on, in order, before it
// closes. Between events the connection has a turn coming or reads on.
TEST(ConnectionTurns, APeersEndFoundByALookIsTakenAsReadAndTheConnectionCloses)
{
    struct Case {
        const char *name;
        bool requestUnderWay; // the first request stays under way until after the look
        int pipelined;        // requests sent behind it, ahead of the end
    };
    const Case cases[] = {
        {"nothing under way", false, 0},
        {"a request under way", true, 0},
        {"a request pipelined ahead of the end", true, 1},
        {"requests of several turns pipelined ahead of the end", true, 3 * kMessagesPerTurn},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QByteArray> handed;
        Peer peer('a', handed);
        std::optional<cc::net::Closure> closure;
        QObject::connect(peer.connection.get(), &Connection::closed, [&](cc::net::Closure how) { closure = how; });
        QDeadlineTimer deadline(10000);
        if (c.requestUnderWay) {
            peer.connection->setMessageSink(
                [&handed](const ConnectionPtr &connection, const QByteArray &message, Connection::Handing) {
                    handed.push_back(message);
                    if (handed.size() == 1)
                        connection->beginRequest();
                });
            peer.sendRequests(1);
            while (handed.empty() && !deadline.hasExpired())
                oneTurn();
            ASSERT_EQ(handed.size(), 1u);
        }
        QByteArray ahead;
        for (int i = 0; i < c.pipelined; ++i)
            ahead += cc::test::TestClient::frameOf("next" + QByteArray::number(i));
        ASSERT_EQ(::send(peer.peer, ahead.constData(), std::size_t(ahead.size()), 0), ahead.size());
        ASSERT_EQ(::shutdown(peer.peer, SHUT_WR), 0); // at once on the connection's side

        EXPECT_TRUE(peer.connection->peerHasLeft());
        EXPECT_TRUE(peer.connection->peerEndedItsSide());
        EXPECT_TRUE(peer.connection->turnStateHolds());
        if (c.requestUnderWay)
            peer.connection->endRequest();
        while (!closure && !deadline.hasExpired()) {
            oneTurn();
            if (!closure) {
                ASSERT_TRUE(peer.connection->turnStateHolds());
            }
        }
        ASSERT_TRUE(closure.has_value());
        EXPECT_EQ(*closure, cc::net::Closure::ByPeer);
        ASSERT_EQ(handed.size(), std::size_t(c.requestUnderWay ? 1 + c.pipelined : 0));
        for (int i = 0; i < c.pipelined; ++i)
            EXPECT_EQ(handed[std::size_t(1 + i)], "next" + QByteArray::number(i));
    }
}

TEST(ConnectionTurns, APeerThatResetsEndsItsConnectionAtOnce)
{
    std::vector<QByteArray> handed;
    Peer peer('a', handed);
    bool closed = false;
    QObject::connect(peer.connection.get(), &Connection::closed, [&] { closed = true; });
    peer.sendRequests(100);
    QDeadlineTimer deadline(10000);
    while (handed.empty() && !deadline.hasExpired())
        oneTurn();
    ASSERT_FALSE(handed.empty());
    // It closes with a reply unread: a reset.
    ASSERT_TRUE(peer.connection->write(cc::test::TestClient::frameOf("unread")));
    ::close(peer.peer);
    peer.peer = -1;
    while (!closed && !deadline.hasExpired())
        oneTurn();
    EXPECT_TRUE(closed);
    EXPECT_LT(handed.size(), 100u);
}

} // namespace connection_turns_test
