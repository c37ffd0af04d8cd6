// The monitors' send loop over loopback: a reply whose send has not completed
// when the watchdog fires is not written again (the client, reading slowly, gets
// it once); once the send completes nothing more goes out.
#include "reports/performance/MonitorSendLoop.h"

#include "support/ClientOf.h"
#include "support/TestClient.h"
#include "support/TestServer.h"

#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace monitor_send_loop_test {

using namespace cc::reports::performance;
using cc::test::TestServer;

namespace {

// "@@Monitor@@" + the number of the build; the socket is first filled with a
// frame the client has not read yet, so the send cannot complete before the
// client reads.
std::shared_ptr<cc::net::DispatchTable> monitorTable(std::shared_ptr<std::atomic<int>> builds, int backlogBytes)
{
    auto table = std::make_shared<cc::net::DispatchTable>();
    table->add(u"@@Monitor@@"_qs, 1, [builds, backlogBytes](cc::net::ConnectionPtr connection, QString) -> QCoro::Task<> {
        if (backlogBytes > 0)
            connection->write(connection->frame(QString(backlogBytes, u'x')));
        const std::function<QString()> build = [builds] { return u"@@Monitor@@"_qs + QString::number(++*builds); };
        co_await monitorSendLoop(connection, build, std::chrono::milliseconds(200));
    });
    return table;
}

} // namespace

TEST(MonitorSendLoop, AReplyStillLeavingWhenTheWatchdogFiresGoesOutOnce)
{
    auto builds = std::make_shared<std::atomic<int>>(0);
    TestServer::Options options;
    options.table = monitorTable(builds, 16 * 1024 * 1024);
    TestServer server(options);
    cc::test::TestClient client = cc::test::clientOf(server);
    client.send(u"@@Monitor@@"_qs);
    // Until the reply has been built and several watchdog intervals (200 ms)
    // have passed while the socket is full.
    QDeadlineTimer deadline(20000);
    while (builds->load() < 1 && !deadline.hasExpired())
        QThread::msleep(20);
    QThread::msleep(700);

    const auto backlog = client.read(20000);
    ASSERT_TRUE(backlog.has_value());
    EXPECT_EQ(backlog->text.size(), 16 * 1024 * 1024);
    EXPECT_EQ(client.readText(2000), u"@@Monitor@@1"_qs);
    EXPECT_TRUE(client.quietFor(500));
    EXPECT_EQ(builds->load(), 1);
}

TEST(MonitorSendLoop, ASendThatCompletesAtOnceGoesOutOnce)
{
    auto builds = std::make_shared<std::atomic<int>>(0);
    TestServer::Options options;
    options.table = monitorTable(builds, 0);
    TestServer server(options);
    cc::test::TestClient client = cc::test::clientOf(server);
    client.send(u"@@Monitor@@"_qs);
    EXPECT_EQ(client.readText(), u"@@Monitor@@1"_qs);
    EXPECT_TRUE(client.quietFor(600));
    EXPECT_EQ(builds->load(), 1);
}

} // namespace monitor_send_loop_test
