// The real server beside clients that press it harder than it serves: many
// connections sending 64 KB blocks (of junk, or of whole requests) as fast as
// the network takes them, or pipelining thousands of requests and never
// reading a reply. Neither holds the program's end (SIGTERM ends it with code
// 0 and its closing line, however they send) nor another client's turn.
#include "RunningServer.h"
#include "support/PressingPeers.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/socket.h>

namespace pressing_clients_test {

using namespace cc::startup::test;
using cc::test::PressingPeers;

namespace {

const QByteArray kDemo = "[Unattended]\nMakeCalendar=1\n";
const QString kLink = QStringLiteral("demolink");
const QString kFind = QStringLiteral("@@FindUserID@@NOBODY");
// Loose on purpose, for a busy machine (and scaled for a sanitizer build); the
// figures are in ccbench-wire.
constexpr int kBoundMs = cc::test::serverWait(5000);
constexpr std::size_t kBlock = 64 * 1024;

class PressingClients : public RunningServer {
protected:
    void startServer()
    {
        start(kDemo);
        ASSERT_TRUE(listens({ports.userId})) << qPrintable(server->errors);
    }

    std::string findFrame() const
    {
        const cc::test::TestClient framer(ports.userId, serverVersionTag(), kLink, server->working());
        return framer.requestFrame(kFind).toStdString();
    }

    // Sends SIGTERM and tells whether the program ended within the bound with
    // code 0 and its closing line; the time it took goes to the test's output.
    ::testing::AssertionResult endsInTime()
    {
        QElapsedTimer clock;
        clock.start();
        server->signal(SIGTERM);
        const bool ended = server->finishesWithin(kBoundMs);
        const qint64 took = clock.elapsed();
        std::printf("  SIGTERM to exit: %lld ms\n", static_cast<long long>(took));
        if (!ended || took > kBoundMs)
            return ::testing::AssertionFailure() << "still running " << took << " ms after SIGTERM";
        if (server->process.exitStatus() != QProcess::NormalExit || server->process.exitCode() != 0)
            return ::testing::AssertionFailure() << "exit code " << server->process.exitCode();
        if (!server->errors.contains(u"ccserver: ended after"))
            return ::testing::AssertionFailure() << "no closing line";
        return ::testing::AssertionSuccess();
    }
};

} // namespace

// The peers flood on through the end: before, the gentle close read each of
// them until it had nothing more to read, which a peer that sends faster than
// it is read never has (tens of seconds for 100 connections).
TEST_F(PressingClients, FloodingPeersDoNotHoldTheEnd)
{
    struct Case {
        const char *name;
        int connections;
        bool wholeFrames;
    };
    const Case cases[] = {
        {"junk on one connection", 1, false},
        {"junk on 100 connections", 100, false},
        {"whole requests on 100 connections", 100, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(startServer());
        const std::string block = c.wholeFrames ? cc::test::wholeCopies(findFrame(), kBlock) : std::string(kBlock, 'x');
        PressingPeers flood(ports.userId, c.connections, block, PressingPeers::Sending::Again);
        ASSERT_EQ(flood.connected(), c.connections);
        // Pressing on every connection: the server has taken a few blocks of each.
        ASSERT_TRUE(flood.sentAtLeast(std::uint64_t(c.connections) * 4 * kBlock, server->working()));
        EXPECT_TRUE(endsInTime()) << qPrintable(server->errors);
        server.reset();
    }
}

// Before, every connection handed on all it held in one turn: a client that
// came after them waited for 600,000 requests, and so did the end.
TEST_F(PressingClients, PipeliningPeersNeitherHoldAnotherClientNorTheEnd)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    cc::test::TestClient wellBehaved(ports.userId, serverVersionTag(), kLink, server->working());
    wellBehaved.send(kFind);
    ASSERT_EQ(wellBehaved.readText(), QStringLiteral("@@UserIDNotFound@@"));

    const std::string frame = findFrame();
    const std::string requests = cc::test::wholeCopies(frame, frame.size() * 2000);
    PressingPeers pipelining(ports.userId, 300, requests, PressingPeers::Sending::Once);
    ASSERT_EQ(pipelining.connected(), 300);
    // Half of them have sent all their requests.
    ASSERT_TRUE(pipelining.sentAtLeast(std::uint64_t(requests.size()) * 150, server->working()));

    QElapsedTimer clock;
    clock.start();
    wellBehaved.send(kFind);
    EXPECT_EQ(wellBehaved.readText(kBoundMs), QStringLiteral("@@UserIDNotFound@@"));
    std::printf("  the well-behaved client's wait: %lld ms\n", static_cast<long long>(clock.elapsed()));
    EXPECT_TRUE(endsInTime()) << qPrintable(server->errors);
}

// A client that sends all it has to ask in one write and half-closes, reading
// until the server closes: every request it sent is answered, in order, before
// the close. Before, the server read ahead while it held requests back, saw
// the end of the stream and closed with most of them unanswered; and later, a
// connection whose last turn handed on exactly the requests it held (16, 24,
// 64, ... of them) was never closed.
TEST_F(PressingClients, AHalfClosingPeerIsAnsweredEveryRequestBeforeTheClose)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    for (const int count : {16, 24, 64, 100, 1000, 3008}) {
        SCOPED_TRACE(count);
        cc::test::TestClient client(ports.userId, serverVersionTag(), kLink, server->working());
        QByteArray all;
        for (int i = 0; i < count; ++i)
            all += client.requestFrame(QStringLiteral("@@FindUserID@@NOBODY%1").arg(i));
        client.sendRaw(all);
        ASSERT_EQ(::shutdown(int(client.descriptor()), SHUT_WR), 0);
        int answered = 0;
        while (const auto reply = client.read()) {
            ASSERT_EQ(reply->text, QStringLiteral("@@UserIDNotFound@@")) << "reply " << answered;
            ++answered;
        }
        EXPECT_EQ(answered, count);
        EXPECT_TRUE(client.waitForClosed());
    }
    // And the server serves on.
    cc::test::TestClient next(ports.userId, serverVersionTag(), kLink, server->working());
    next.send(kFind);
    EXPECT_EQ(next.readText(), QStringLiteral("@@UserIDNotFound@@"));
}

} // namespace pressing_clients_test
