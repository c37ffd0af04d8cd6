// Connections served in turn, in process: a connection whose peer sent many
// requests at once hands on a few per turn of the event loop, in their order,
// while another connection's request is handed on in the first turn; once the
// program's end has begun, a request not yet handed on gets no turn.
#include "support/TestClient.h"

#include "net/Connection.h"
#include "net/DescriptorStream.h"
#include "platform/os/PostedTurn.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace connection_turns_test {

using cc::net::Connection;
using cc::net::ConnectionPtr;
using cc::net::kMessagesPerTurn;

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
        connection->setMessageSink([name, &handed](const ConnectionPtr &, const QByteArray &message) {
            handed.push_back(name + message);
        });
        peer = fds[1];
    }
    ~Peer()
    {
        connection->close();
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

} // namespace connection_turns_test
