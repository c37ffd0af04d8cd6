// A service's listener closed while connections wait in the system's queue
// (their clients' connects went through, the service has not accepted them
// yet): they are taken in first and served, within the connection limit; those
// beyond it are closed at once, as while listening; a close for good leaves
// them to the system, which resets them. The server's thread stands still while
// the clients connect and send, so that they wait in the queue when the close
// comes.
#include "support/PeerReads.h"
#include "support/TestClient.h"
#include "support/TestServer.h"

#include "net/Service.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <semaphore>
#include <thread>
#include <vector>

namespace listener_close_test {

using cc::net::Service;
using cc::test::TestClient;
using cc::test::TestServer;

namespace {

struct Case {
    const char *name;
    int queued;     // clients that connect and send while the server stands still
    int openBefore; // clients accepted before
    int maxConnections;
    Service::Queued how;
    int served; // the queued clients answered, the first ones; the rest are closed
};

void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

class ListenerClose : public ::testing::TestWithParam<Case> { };

// Runs `meanwhile` on the test's thread while the server's thread stands still,
// then `work` on the server's thread in the same turn of its loop.
template <class Work>
void whileTheServerStandsStill(TestServer &server, const std::function<void()> &meanwhile, Work work)
{
    std::binary_semaphore standing{0};
    std::binary_semaphore go{0};
    std::thread holder([&] {
        server.onServer([&](Service &service) {
            standing.release();
            go.acquire();
            work(service);
        });
    });
    standing.acquire();
    meanwhile();
    go.release();
    holder.join();
}

} // namespace

TEST_P(ListenerClose, TheConnectionsQueuedAsItClosesAreTakenInWithinTheLimit)
{
    const Case c = GetParam();
    TestServer server;
    server.onServer([&](Service &service) {
        cc::net::ServiceLimits limits = service.limits();
        limits.maxConnections = c.maxConnections;
        service.setLimits(limits);
    });
    std::vector<std::unique_ptr<TestClient>> before;
    for (int i = 0; i < c.openBefore; ++i)
        before.push_back(std::make_unique<TestClient>(server.port(), server.versionTag(), server.password()));
    ASSERT_TRUE(server.waitForConnectionCount(c.openBefore));

    std::vector<std::unique_ptr<TestClient>> queued;
    std::optional<qint64> waiting;
    whileTheServerStandsStill(
        server,
        [&] {
            for (int i = 0; i < c.queued; ++i) {
                queued.push_back(std::make_unique<TestClient>(server.port(), server.versionTag(), server.password()));
                queued.back()->send(QStringLiteral("@@Echo@@q%1").arg(i));
            }
            // The kernel may finish a handshake a moment after the client's connect.
            const QDeadlineTimer deadline(cc::test::serverWait(5000));
            for (;;) {
                waiting = cc::test::queuedForListenerAt(server.port());
                if (waiting == c.queued || deadline.hasExpired())
                    break;
                QThread::msleep(1);
            }
        },
        [&](Service &service) { service.stopListening(c.how); });
    ASSERT_EQ(waiting, c.queued) << "the clients did not wait in the listener's queue";

    for (int i = 0; i < c.queued; ++i) {
        SCOPED_TRACE(i);
        if (i < c.served) {
            EXPECT_EQ(queued[std::size_t(i)]->readText(), QStringLiteral("@@EchoDone@@q%1").arg(i));
        } else {
            EXPECT_TRUE(queued[std::size_t(i)]->waitForClosed());
            EXPECT_EQ(queued[std::size_t(i)]->readText(100), QString());
        }
    }
    EXPECT_EQ(server.connectionCount(), c.openBefore + c.served);
    // Those accepted before are served on.
    for (const auto &client : before) {
        client->send(QStringLiteral("@@Echo@@before"));
        EXPECT_EQ(client->readText(), QStringLiteral("@@EchoDone@@before"));
    }
    // The listener is closed: a new client is refused.
    QTcpSocket late;
    late.connectToHost(QStringLiteral("127.0.0.1"), server.port());
    EXPECT_FALSE(late.waitForConnected(1000));
}

INSTANTIATE_TEST_SUITE_P(Cases, ListenerClose,
                         ::testing::Values(Case{"AllTakenIn", 6, 1, 1000, Service::Queued::TakenIn, 6},
                                           Case{"BeyondTheLimitClosed", 5, 1, 3, Service::Queued::TakenIn, 2},
                                           Case{"ResetWhenTheServiceGoes", 3, 1, 1000, Service::Queued::Reset, 0}),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace listener_close_test
