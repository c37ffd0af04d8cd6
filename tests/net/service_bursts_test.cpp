// A service whose connections leave in a burst asks for the memory they held
// to go back to the system, and it goes back while other clients keep
// sending; connections that come and go a few at a time never ask, however
// many there are over the day.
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
        drop(count);
        const int expected = int(open_.size());
        return loopUntil([&] { return service_.connectionCount() == expected; });
    }
    // The one connected first (the last to be closed).
    int first() const { return open_.front(); }
    // Closes `count` of them, not waiting for the service.
    void drop(int count)
    {
        for (int i = 0; i < count; ++i) {
            ::close(open_.back());
            open_.pop_back();
        }
    }

private:
    const cc::net::Service &service_;
    std::vector<int> open_;
};

} // namespace

TEST(ServiceBursts, ABurstOfConnectionsLeavingAsksForTheirMemoryBackAndAFewAtATimeNever)
{
    cc::net::Service service(cc::net::Family::UserId, cc::net::FrameCodec(cc::net::makeVersionTag(u"TST")),
                             QStringLiteral("pw"));
    ASSERT_TRUE(service.listen(0, QHostAddress::LocalHost));
    Clients clients(service);
    const int asked = cc::os::giveBacksAsked();

    // Over the day: a few at a time, many more than a burst in all.
    ASSERT_TRUE(clients.connect(10));
    for (int round = 0; round < 3 * kBurstOfConnections / 5; ++round) {
        ASSERT_TRUE(clients.connect(5));
        ASSERT_TRUE(clients.close(5));
        ASSERT_EQ(cc::os::giveBacksAsked(), asked) << "round " << round;
    }

    // A burst: all but the few leave at once. The last of them to leave asks.
    ASSERT_TRUE(clients.connect(kBurstOfConnections));
    ASSERT_TRUE(clients.close(kBurstOfConnections - 1));
    EXPECT_EQ(cc::os::giveBacksAsked(), asked);
    ASSERT_TRUE(clients.close(1));
    EXPECT_EQ(cc::os::giveBacksAsked(), asked + 1);
    // The few left leaving afterwards are no burst.
    ASSERT_TRUE(loopUntil([] { return !cc::os::giveBackUnderWay(); }));
    ASSERT_TRUE(clients.close(10));
    EXPECT_EQ(cc::os::giveBacksAsked(), asked + 1);
}

TEST(ServiceBursts, ABurstsMemoryGoesBackWhileAnotherClientKeepsSending)
{
    const cc::net::FrameCodec codec(cc::net::makeVersionTag(u"TST"));
    cc::net::Service service(cc::net::Family::UserId, codec, QStringLiteral("pw"));
    ASSERT_TRUE(service.listen(0, QHostAddress::LocalHost));
    Clients clients(service);
    ASSERT_TRUE(clients.connect(1));
    const int steady = clients.first();
    const QByteArray request = codec.BuildRequestFrame(u"@@TestModule@@", u"pw");

    const int asked = cc::os::giveBacksAsked();
    ASSERT_TRUE(clients.connect(kBurstOfConnections));

    // The burst leaves while the steady client sends a request at every turn
    // of the loop, and goes on sending until the burst's give-back has ended:
    // it ends all the same.
    clients.drop(kBurstOfConnections);
    int sent = 0;
    EXPECT_TRUE(loopUntil([&] {
        if (::write(steady, request.constData(), size_t(request.size())) == request.size())
            ++sent;
        return cc::os::giveBacksAsked() == asked + 1 && !cc::os::giveBackUnderWay();
    })) << "the give-back waited for the clients, " << sent << " requests sent meanwhile";
    EXPECT_GT(sent, 0);
    EXPECT_EQ(service.connectionCount(), 1);
}

} // namespace service_bursts_test
