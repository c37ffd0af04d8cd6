// The turn-taking helper in the test's own event loop: a long loop that offers
// turns lets a timer queued before it fire while it runs, once per slice and
// not at every offer; several at once let a socket in after one slice, not
// after one slice of each; one that never runs past its slice never suspends;
// the settings give the slice.
#include "platform/os/TurnTaking.h"

#include "platform/settings/Settings.h"
#include "support/AwaitTask.h"

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

namespace turn_taking_test {

using namespace std::chrono_literals;
using cc::os::TurnTaking;

namespace {

// Busy work of `total`, offering a turn every millisecond or so; counts the
// offers made before `fired` became true.
QCoro::Task<int> longWork(TurnTaking &turns, std::chrono::milliseconds total, const bool &fired)
{
    QElapsedTimer clock;
    clock.start();
    int offersBeforeFired = 0;
    while (clock.elapsed() < total.count()) {
        std::this_thread::sleep_for(1ms);
        co_await turns.offer();
        if (!fired)
            ++offersBeforeFired;
    }
    co_return offersBeforeFired;
}

// A zero-time timer that sets `fired`; it goes with the test's scope.
class QueuedEvent {
public:
    QueuedEvent()
    {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] { fired = true; });
        timer_.start(0);
    }
    bool fired = false;

private:
    QTimer timer_;
};

} // namespace

TEST(TurnTaking, AQueuedTimerRunsWhileLongWorkGoesOn)
{
    TurnTaking turns(20ms);
    QueuedEvent event;
    const bool &fired = event.fired;
    const int offers = cc::test::awaitTask(longWork(turns, 300ms, fired));
    EXPECT_TRUE(fired);
    // The timer ran at the first turn, after a slice of work, not at the end.
    EXPECT_GT(offers, 0);
    EXPECT_LT(offers, 150);
    // A turn per slice, not one per offer (some 300 offers were made).
    EXPECT_GE(turns.turnsGiven(), 1);
    EXPECT_LE(turns.turnsGiven(), 30);
}

// Five long works at once. In the middle of one work's slice a byte arrives
// on a socket, as another client's request would: the loop notices it after
// at most one more slice of long work, not after a slice of each other work.
TEST(TurnTaking, SeveralLongWorksAtOnceLetASocketInAfterOneSlice)
{
    constexpr int kWorks = 5;
    int sockets[2] = {-1, -1};
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    int slicesRun = 0;
    int slicesAtArrival = -1;
    int slicesAtNotice = -1;
    QSocketNotifier notifier(sockets[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        char byte = 0;
        EXPECT_EQ(::read(sockets[0], &byte, 1), 1);
        slicesAtNotice = slicesRun;
        notifier.setEnabled(false);
    });

    // Busy work of `total` in slices of 10 ms, offering a turn every millisecond;
    // the first work sends the byte in the middle of its third slice.
    const auto work = [&](int index) -> QCoro::Task<> {
        TurnTaking turns(10ms);
        QElapsedTimer clock;
        clock.start();
        int turnsSeen = 0;
        while (clock.elapsed() < 120) {
            std::this_thread::sleep_for(1ms);
            if (index == 0 && turnsSeen == 2 && slicesAtArrival < 0 && clock.elapsed() > 0) {
                slicesAtArrival = slicesRun;
                EXPECT_EQ(::write(sockets[1], "x", 1), 1);
            }
            co_await turns.offer();
            if (turns.turnsGiven() != turnsSeen) {
                turnsSeen = turns.turnsGiven();
                ++slicesRun; // resumed: a slice begins
            }
        }
    };
    const auto all = [&]() -> QCoro::Task<> {
        std::vector<QCoro::Task<>> works;
        for (int i = 0; i < kWorks; ++i)
            works.push_back(work(i));
        for (auto &w : works)
            co_await w;
    };
    cc::test::awaitTask(all());
    ::close(sockets[0]);
    ::close(sockets[1]);

    ASSERT_GE(slicesAtArrival, 0);
    ASSERT_GE(slicesAtNotice, 0) << "the socket was never noticed";
    EXPECT_LE(slicesAtNotice - slicesAtArrival, 1)
        << "the other long works took their slices before the loop looked at the socket";
}

TEST(TurnTaking, WorkWithinItsSliceNeverSuspends)
{
    TurnTaking turns(10s);
    QueuedEvent event;
    const bool &fired = event.fired;
    // The task ends without the event loop: the timer cannot have run.
    QCoro::Task<int> work = longWork(turns, 30ms, fired);
    const int offers = cc::test::awaitTask(std::move(work));
    EXPECT_FALSE(fired);
    EXPECT_EQ(turns.turnsGiven(), 0);
    EXPECT_GT(offers, 0);
    EXPECT_FALSE(turns.due());
}

TEST(TurnTaking, SuspendedElsewhereStartsTheSliceAgain)
{
    TurnTaking turns(15ms);
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(turns.due());
    turns.suspended();
    EXPECT_FALSE(turns.due());
}

TEST(TurnTaking, SliceAndTestPauseComeFromTheSettings)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    cc::settings::Settings::open(folder.path());
    EXPECT_EQ(TurnTaking().slice(), 30ms); // the default

    const struct {
        const char *slice;
        std::chrono::milliseconds expected;
    } cases[] = {{"50", 50ms}, {"0", 1ms}, {"-5", 1ms}, {"many", 30ms}};
    for (const auto &c : cases) {
        cc::settings::Settings::setValue(QStringLiteral("Server/TurnSliceMilliseconds"), QString::fromLatin1(c.slice));
        EXPECT_EQ(TurnTaking().slice(), c.expected) << c.slice;
    }

    cc::settings::Settings::setValue(QStringLiteral("Server/TestPauseMicroseconds"), 20000);
    const TurnTaking paused;
    QElapsedTimer clock;
    clock.start();
    paused.pause();
    EXPECT_GE(clock.elapsed(), 19);
    cc::settings::Settings::remove(QStringLiteral("Server/TestPauseMicroseconds"));
    cc::settings::Settings::remove(QStringLiteral("Server/TurnSliceMilliseconds"));
}

} // namespace turn_taking_test
