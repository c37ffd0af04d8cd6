// The handler of SIGTERM and SIGINT, in this process: far more signals than
// its socket pair holds, with nothing reading the pair (as once the event loop
// has ended), never keep it waiting, and it leaves errno as the interrupted
// code had it (its write fails once the pair is full). Once a signal is noted
// the ones that follow are ignored: the first is the one noted.
#include "platform/os/PostedTurn.h"
#include "platform/os/TerminationSignals.h"

#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <thread>

namespace termination_signals_test {

namespace {

// The pair holds a few hundred one-byte writes.
constexpr int kSignals = 5000;
constexpr int kWithinMs = 10000;

} // namespace

TEST(TerminationSignals, TheHandlerNeverWaitsAndKeepsErrnoWithThePairFull)
{
    ASSERT_TRUE(cc::os::noteTerminationSignals());
    std::atomic<bool> done{false};
    std::atomic<int> errnoChanged{0};
    std::atomic<int> notNoted{0};
    // Raised on a thread of its own: a handler that waited would keep that
    // thread, not the test's. Each signal is forgotten once noted, so that
    // the next one is handled too.
    std::thread raising([&] {
        for (int i = 0; i < kSignals; ++i) {
            const int signal = i % 2 == 0 ? SIGTERM : SIGINT;
            errno = EDOM;
            std::raise(signal);
            if (errno != EDOM)
                ++errnoChanged;
            if (cc::os::terminationSignal() != signal)
                ++notNoted;
            cc::os::cancelProgramEnd();
        }
        done = true;
    });
    const QDeadlineTimer deadline(kWithinMs);
    while (!done && !deadline.hasExpired())
        QThread::msleep(5);
    if (!done) {
        raising.detach();  // stuck in the handler: nothing ends it
        FAIL() << "the handler waits once the pair is full";
    }
    raising.join();
    EXPECT_EQ(errnoChanged.load(), 0) << "times errno was changed by the handler";
    EXPECT_EQ(notNoted.load(), 0) << "signals not noted";
    EXPECT_FALSE(cc::os::terminationRequested());
}

TEST(TerminationSignals, TheSignalsAfterTheFirstAreIgnored)
{
    ASSERT_TRUE(cc::os::noteTerminationSignals());
    std::raise(SIGTERM);
    for (int i = 0; i < kSignals; ++i)
        std::raise(i % 2 == 0 ? SIGINT : SIGTERM);
    EXPECT_TRUE(cc::os::programEnding());
    EXPECT_EQ(cc::os::terminationSignal(), SIGTERM);
    cc::os::cancelProgramEnd();
    std::raise(SIGINT);
    EXPECT_EQ(cc::os::terminationSignal(), SIGINT) << "noted again once forgotten";
    cc::os::cancelProgramEnd();
}

} // namespace termination_signals_test
