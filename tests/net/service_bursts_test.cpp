// A service whose connections leave in a burst asks for the memory they held
// to go back to the system once the clients are quiet; connections that come
// and go a few at a time never ask, however many there are over the day.
#include "support/LoopbackSocket.h"

#include "net/Frame.h"
#include "net/Service.h"
#include "platform/os/FreedMemory.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <vector>

namespace service_bursts_test {

using cc::net::kBurstOfConnections;

namespace {

// Runs the loop until `done` (false when 20 s passed first).
bool loopUntil(const std::function<bool()> &done)
{
    QDeadlineTimer deadline(20000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

class Clients {
public:
    explicit Clients(const cc::net::Service &service) : service_(service) { }
    ~Clients()
    {
        for (const int fd : open_)
            ::close(fd);
    }
    // Connects `count` more; true once the service has taken every one.
    bool connect(int count)
    {
        for (int i = 0; i < count; ++i)
            open_.push_back(cc::test::connectLoopback(service_.port()));
        const int expected = int(open_.size());
        return loopUntil([&] { return service_.connectionCount() == expected; });
    }
    // Closes `count` of them; true once the service has let every one go.
    bool close(int count)
    {
        for (int i = 0; i < count; ++i) {
            ::close(open_.back());
            open_.pop_back();
        }
        const int expected = int(open_.size());
        return loopUntil([&] { return service_.connectionCount() == expected; });
    }

private:
    const cc::net::Service &service_;
    std::vector<int> open_;
};

} // namespace

TEST(ServiceBursts, ABurstOfConnectionsLeavingAsksForTheirMemoryBackAndAFewAtATimeNever)
{
    // A give-back asked by an earlier test of this process is done first.
    ASSERT_TRUE(loopUntil([] { return !cc::os::giveBackAwaitsQuiet(); }));
    cc::net::Service service(cc::net::Family::UserId, cc::net::FrameCodec(cc::net::makeVersionTag(u"TST")),
                             QStringLiteral("pw"));
    ASSERT_TRUE(service.listen(0, QHostAddress::LocalHost));
    Clients clients(service);

    // Over the day: a few at a time, many more than a burst in all.
    ASSERT_TRUE(clients.connect(10));
    for (int round = 0; round < 3 * kBurstOfConnections / 5; ++round) {
        ASSERT_TRUE(clients.connect(5));
        ASSERT_TRUE(clients.close(5));
        ASSERT_FALSE(cc::os::giveBackAwaitsQuiet()) << "round " << round;
    }

    // A burst: all but the few leave at once. The last of them to leave asks.
    ASSERT_TRUE(clients.connect(kBurstOfConnections));
    ASSERT_TRUE(clients.close(kBurstOfConnections - 1));
    EXPECT_FALSE(cc::os::giveBackAwaitsQuiet());
    ASSERT_TRUE(clients.close(1));
    EXPECT_TRUE(cc::os::giveBackAwaitsQuiet());
    // Given back once quiet; the few left leaving afterwards are no burst.
    ASSERT_TRUE(loopUntil([] { return !cc::os::giveBackAwaitsQuiet(); }));
    ASSERT_TRUE(clients.close(10));
    EXPECT_FALSE(cc::os::giveBackAwaitsQuiet());
}

} // namespace service_bursts_test
