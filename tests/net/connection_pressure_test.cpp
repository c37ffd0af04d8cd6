// A client that takes more than its share, in process: a connection's requests wait
// in its line, one under way at a time, and a connection whose line is full is no
// longer read while another connection is served; a connection closed with thousands
// of requests waiting lets every one of them go; and a service at its connection
// limit closes a further connection at once.
#include "support/ClientOf.h"
#include "support/TestClient.h"
#include "support/TestServer.h"

#include "net/Connection.h"
#include "net/Service.h"

#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace connection_pressure_test {

using cc::net::ConnectionPtr;
using cc::net::Service;
using cc::test::clientOf;
using cc::test::TestClient;
using cc::test::TestServer;

namespace {

void setMaxPending(TestServer &server, int max)
{
    server.onServer([max](Service &service) {
        cc::net::ServiceLimits limits = service.limits();
        limits.maxPendingReplies = max;
        service.setLimits(limits);
    });
}

struct Seen {
    int underWay = -1;
    qsizetype waiting = -1;
    bool paused = false;
    std::size_t deadlines = 0;
};

Seen seenOn(TestServer &server, int slot)
{
    return server.onServer([slot](Service &service) {
        Seen seen;
        if (const ConnectionPtr c = service.connection(slot)) {
            seen.underWay = c->requestsUnderWay();
            seen.waiting = c->messagesWaiting();
            seen.paused = c->isReadingPaused();
            seen.deadlines = c->deadlines().armedCount();
        }
        return seen;
    });
}

// Waits until the connection in the slot shows `underWay` requests under way.
bool waitForUnderWay(TestServer &server, int slot, int underWay, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (seenOn(server, slot).underWay != underWay) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

// A request whose reply waits for the client's acknowledgement for a minute.
const QString kUnacknowledged = QStringLiteral("@@List@@1 60000");

} // namespace

TEST(ConnectionPressure, AClientWithTooManyRequestsWaitingIsNotReadWhileAnotherIsServed)
{
    TestServer server;
    setMaxPending(server, 8);
    TestClient greedy = clientOf(server);
    ASSERT_TRUE(server.waitForConnectionCount(1));
    QByteArray burst;
    for (int i = 0; i < 200; ++i)
        burst += greedy.requestFrame(kUnacknowledged);
    greedy.sendRaw(burst);

    // One request under way, waiting for its acknowledgement; the rest of what
    // the read took waits in the line, and the limit holds the reading back.
    ASSERT_TRUE(waitForUnderWay(server, 1, 1));
    const Seen first = seenOn(server, 1);
    EXPECT_GT(first.waiting, 0);
    EXPECT_TRUE(first.paused);
    QByteArray more;
    for (int i = 0; i < 2000; ++i)
        more += greedy.requestFrame(kUnacknowledged);
    greedy.sendRaw(more);
    QThread::msleep(200);
    const Seen later = seenOn(server, 1);
    EXPECT_EQ(later.underWay, 1);
    // The line grows by no more than what the stream holds ahead to see the
    // peer's end, and the acknowledgement the request waits for would be
    // looked for no further than the look-ahead.
    EXPECT_LE(later.waiting * greedy.requestFrame(kUnacknowledged).size(),
              200 * greedy.requestFrame(kUnacknowledged).size() + cc::net::kDefaultAcknowledgementLookAhead);

    TestClient other = clientOf(server);
    other.send(QStringLiteral("@@Echo@@served"));
    EXPECT_EQ(other.readText(), QStringLiteral("@@EchoDone@@served"));

    // Closing the greedy connection lets all its waits go and frees its slot.
    greedy.close();
    ASSERT_TRUE(server.waitForConnectionCount(1));
    other.send(QStringLiteral("@@Echo@@again"));
    EXPECT_EQ(other.readText(), QStringLiteral("@@EchoDone@@again"));
}

TEST(ConnectionPressure, AResetWithThousandsWaitingLetsEveryWaitGo)
{
    TestServer server;
    setMaxPending(server, 100000);
    std::weak_ptr<cc::net::Connection> held;
    {
        TestClient client = clientOf(server);
        QByteArray burst;
        for (int i = 0; i < 3000; ++i)
            burst += client.requestFrame(kUnacknowledged);
        client.sendRaw(burst);
        ASSERT_TRUE(waitForUnderWay(server, 1, 1, 30000));
        const Seen seen = seenOn(server, 1);
        EXPECT_FALSE(seen.paused);
        EXPECT_GT(seen.waiting, 0);
        // One watchdog, of the one message in flight, under the connection's one timer.
        EXPECT_EQ(seen.deadlines, 1u);
        held = server.onServer([](Service &service) { return std::weak_ptr<cc::net::Connection>(service.connection(1)); });
        client.close();
    }
    ASSERT_TRUE(server.waitForConnectionCount(0));
    // Every waiting coroutine has ended and the connection record is gone.
    QDeadlineTimer deadline(10000);
    while (!server.onServer([&held](Service &) { return held.expired(); }) && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_TRUE(server.onServer([&held](Service &) { return held.expired(); }));

    TestClient next = clientOf(server);
    next.send(QStringLiteral("@@Echo@@next"));
    EXPECT_EQ(next.readText(), QStringLiteral("@@EchoDone@@next"));
}

TEST(ConnectionPressure, SlotsAreReusedLowestFirstAndCountedAsTheyGo)
{
    TestServer server;
    std::vector<std::unique_ptr<TestClient>> clients;
    for (int i = 0; i < 12; ++i)
        clients.push_back(std::make_unique<TestClient>(server.port(), server.versionTag(), server.password()));
    ASSERT_TRUE(server.waitForConnectionCount(12));
    clients[7]->close();
    clients[2]->close();
    ASSERT_TRUE(server.waitForConnectionCount(10));
    clients.push_back(std::make_unique<TestClient>(server.port(), server.versionTag(), server.password()));
    ASSERT_TRUE(server.waitForConnectionCount(11));
    EXPECT_TRUE(server.onServer([](Service &service) { return service.slotTable().inUse(3); }));
    EXPECT_FALSE(server.onServer([](Service &service) { return service.slotTable().inUse(8); }));
}

TEST(ConnectionPressure, AConnectionBeyondTheLimitIsClosedAndAFreedSlotAdmitsTheNext)
{
    TestServer server;
    server.onServer([](Service &service) {
        cc::net::ServiceLimits limits = service.limits();
        limits.maxConnections = 3;
        service.setLimits(limits);
    });
    std::vector<std::unique_ptr<TestClient>> clients;
    for (int i = 0; i < 3; ++i)
        clients.push_back(std::make_unique<TestClient>(server.port(), server.versionTag(), server.password()));
    ASSERT_TRUE(server.waitForConnectionCount(3));

    // The fourth is accepted by the system and closed by the service at once.
    TestClient extra(server.port(), server.versionTag(), server.password());
    EXPECT_TRUE(extra.waitForClosed());
    EXPECT_EQ(server.onServer([](Service &service) { return service.slotTable().inUseCount(); }), 3);

    // Those admitted are still served.
    clients[1]->send(QStringLiteral("@@Echo@@kept"));
    EXPECT_EQ(clients[1]->readText(), QStringLiteral("@@EchoDone@@kept"));

    // One leaving makes room for the next.
    clients[0]->close();
    ASSERT_TRUE(server.waitForConnectionCount(2));
    TestClient next(server.port(), server.versionTag(), server.password());
    ASSERT_TRUE(server.waitForConnectionCount(3));
    next.send(QStringLiteral("@@Echo@@admitted"));
    EXPECT_EQ(next.readText(), QStringLiteral("@@EchoDone@@admitted"));
}

} // namespace connection_pressure_test
