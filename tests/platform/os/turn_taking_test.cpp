// The turn-taking helper in the test's own event loop: a long loop that offers
// turns lets a timer queued before it fire while it runs, once per slice and
// not at every offer; several at once let a socket in after one slice, not
// after one slice of each; one that never runs past its slice never suspends;
// the settings give the slice; at the program's end the works waiting in the
// line are resumed and told to stop, and every offer from then on answers so
// at once.
#include "platform/os/TurnTaking.h"

#include "platform/os/PostedTurn.h"
#include "platform/settings/Settings.h"
#include "support/AwaitTask.h"

#include <QCoreApplication>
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

// A long work that counts its slices until an offer tells it to stop.
struct StoppingWork {
    TurnTaking turns{1ms};
    int slices = 0;
    bool stopped = false;
};

QCoro::Task<> runUntilStopped(StoppingWork &work)
{
    for (;;) {
        std::this_thread::sleep_for(2ms); // past its slice: the next offer waits in the line
        const bool goesOn = co_await work.turns.offer();
        if (!goesOn)
            break;
        ++work.slices;
    }
    work.stopped = true;
}

// Ends the program in this process for the length of a test, and lets it go on after.
struct ProgramEndForATurnTest {
    ~ProgramEndForATurnTest() { cc::os::cancelProgramEnd(); }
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

    // Busy work in slices of 10 ms, offering a turn every millisecond, for
    // 120 ms and on until the byte has been noticed (a busy machine may give
    // the first work its third slice late); the first work sends the byte in
    // the middle of its third slice.
    const auto work = [&](int index) -> QCoro::Task<> {
        TurnTaking turns(10ms);
        QElapsedTimer clock;
        clock.start();
        int turnsSeen = 0;
        while (clock.elapsed() < 120 || (slicesAtNotice < 0 && clock.elapsed() < 30000)) {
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

// Three works waiting in the line when the program's end begins: the end
// resumes every one of them at once (none waits for a turn of the loop that
// would never come), each told to stop; and a work that offers after that
// is told so at once, even within its slice.
TEST(TurnTaking, TheProgramsEndResumesTheWorksInLineAndStopsThem)
{
    const ProgramEndForATurnTest ends;
    constexpr int kWorks = 3;
    StoppingWork works[kWorks];
    std::vector<QCoro::Task<>> running;
    for (StoppingWork &work : works)
        running.push_back(runUntilStopped(work));
    for (const StoppingWork &work : works) {
        ASSERT_FALSE(work.stopped);
        ASSERT_EQ(work.turns.turnsGiven(), 1) << "not waiting in the line";
    }

    cc::os::beginProgramEnd();
    // Nothing is resumed by the beginning alone; the turns posted to the loop
    // are not delivered here.
    for (const StoppingWork &work : works)
        EXPECT_FALSE(work.stopped);
    cc::os::endLongWorkTurns();
    for (const StoppingWork &work : works) {
        EXPECT_TRUE(work.stopped);
        EXPECT_TRUE(work.turns.stopped());
        EXPECT_EQ(work.slices, 0) << "went on after the end";
    }

    TurnTaking late(10s);
    bool answered = false;
    bool goesOn = true;
    const auto offerOnce = [&]() -> QCoro::Task<> {
        goesOn = co_await late.offer();
        answered = true;
    };
    QCoro::Task<> offered = offerOnce();
    EXPECT_TRUE(answered) << "an offer after the end waited";
    EXPECT_FALSE(goesOn);
    EXPECT_EQ(late.turnsGiven(), 0);
    // The turn the line had posted finds no one any more.
    QCoreApplication::sendPostedEvents();
}

} // namespace turn_taking_test
