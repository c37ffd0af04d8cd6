// The turns and pauses that the program's end cuts short: a posted turn
// resumes at the loop's next turn and says whether to go on; a pause runs its
// length, or ends at once, answering false, when the end begins while it
// runs; once the end has begun neither waits at all.
#include "platform/os/PostedTurn.h"

#include "support/AwaitTask.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace posted_turn_test {

using namespace std::chrono_literals;

namespace {

// Ends the program in this process for the length of a test, and lets it go on after.
struct ProgramEndForATest {
    ~ProgramEndForATest() { cc::os::cancelProgramEnd(); }
};

QCoro::Task<> noteTurn(bool &goesOn, bool &resumed)
{
    goesOn = co_await cc::os::postedTurn();
    resumed = true;
}

QCoro::Task<> notePause(std::chrono::milliseconds length, bool &ranItsLength, bool &resumed)
{
    ranItsLength = co_await cc::os::pauseFor(length);
    resumed = true;
}

} // namespace

TEST(PostedTurn, ResumesAtTheLoopsNextTurnAndSaysWhetherToGoOn)
{
    const ProgramEndForATest ends;
    bool goesOn = false;
    bool resumed = false;
    noteTurn(goesOn, resumed);
    EXPECT_FALSE(resumed) << "resumed before the loop's turn";
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(resumed);
    EXPECT_TRUE(goesOn);

    // Posted before the end, delivered after it began: the work stops.
    resumed = false;
    noteTurn(goesOn, resumed);
    cc::os::beginProgramEnd();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(resumed);
    EXPECT_FALSE(goesOn);
}

TEST(PauseFor, RunsItsLengthOrEndsWhenTheProgramEndBegins)
{
    const ProgramEndForATest ends;
    bool ranItsLength = false;
    bool resumed = false;
    QElapsedTimer clock;
    clock.start();
    cc::test::awaitTask(notePause(50ms, ranItsLength, resumed));
    EXPECT_TRUE(ranItsLength);
    EXPECT_GE(clock.elapsed(), 45);

    // The end begins while a long pause runs: it ends through the calls the
    // end delivers, with no timer firing.
    resumed = false;
    notePause(10min, ranItsLength, resumed);
    cc::os::beginProgramEnd();
    EXPECT_FALSE(resumed) << "resumed inside the end's beginning";
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(resumed);
    EXPECT_FALSE(ranItsLength);

    // From then on a pause does not wait at all.
    resumed = false;
    notePause(10min, ranItsLength, resumed);
    EXPECT_TRUE(resumed);
    EXPECT_FALSE(ranItsLength);
}

} // namespace posted_turn_test
