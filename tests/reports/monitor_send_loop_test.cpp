// The monitors' send loop over loopback: a reply whose send has not completed
// when the watchdog fires is built again, so the resend carries the time of its
// own moment; once the send completes nothing more goes out.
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

TEST(MonitorSendLoop, AResendIsBuiltAgainAndTheLoopEndsWhenTheSendCompletes)
{
    auto builds = std::make_shared<std::atomic<int>>(0);
    TestServer::Options options;
    options.table = monitorTable(builds, 16 * 1024 * 1024);
    TestServer server(options);
    cc::test::TestClient client = cc::test::clientOf(server);
    client.send(u"@@Monitor@@"_qs);
    // Until the watchdog has fired at least once while the socket is full: a
    // fixed sleep was too short when a loaded machine served the request late.
    QDeadlineTimer deadline(20000);
    while (builds->load() < 2 && !deadline.hasExpired())
        QThread::msleep(20);
    QThread::msleep(300);  // another watchdog interval

    const auto backlog = client.read(20000);
    ASSERT_TRUE(backlog.has_value());
    EXPECT_EQ(backlog->text.size(), 16 * 1024 * 1024);
    QStringList replies;
    for (QString text = client.readText(2000); !text.isEmpty(); text = client.readText(500))
        replies << text;
    ASSERT_GE(replies.size(), 2);
    for (int i = 0; i < replies.size(); ++i)
        EXPECT_EQ(replies[i], u"@@Monitor@@"_qs + QString::number(i + 1));  // each send built afresh
    EXPECT_EQ(builds->load(), replies.size());
    EXPECT_TRUE(client.quietFor(500));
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
