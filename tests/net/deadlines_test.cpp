// The deadlines of one connection under one timer: they fire in the order they are
// due, a disarmed one never fires, and one that fires may arm others.
#include "net/Deadlines.h"
#include "support/ServerWaits.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace deadlines_test {

using cc::net::Deadline;
using cc::net::Deadlines;

namespace {

void runEventsUntil(const QDeadlineTimer &until)
{
    while (!until.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Runs the loop until `done` holds or the generous time for a timed event has
// passed; true when it holds.
template <class Done>
bool runEventsUntil(Done done)
{
    const QDeadlineTimer until(cc::test::kTimedEventWithinMs);
    while (!done()) {
        if (until.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace

TEST(Deadlines, FireInTheOrderDueAndADisarmedOneNever)
{
    Deadlines deadlines;
    std::vector<int> fired;
    std::vector<std::unique_ptr<Deadline>> all;
    // Apart by 100 ms, so that a busy machine's pause between two arms (the
    // times count from each arm) does not change the order they are due in.
    const int due[] = {600, 100, 400, 200, 300};
    for (int i = 0; i < 5; ++i) {
        all.push_back(std::make_unique<Deadline>(deadlines, [&fired, i] { fired.push_back(i); }));
        all.back()->armIn(due[i]);
    }
    EXPECT_EQ(deadlines.armedCount(), 5u);
    all[3]->disarm();         // due at 200
    all[2]->armIn(0);         // moved to the front
    all[0].reset();           // destroyed before it is due
    const QDeadlineTimer pastTheLast(750); // the destroyed one's time and more
    ASSERT_TRUE(runEventsUntil([&] { return fired.size() >= 3; })) << fired.size() << " fired";
    runEventsUntil(pastTheLast);
    EXPECT_EQ(fired, (std::vector<int>{2, 1, 4}));
    EXPECT_EQ(deadlines.armedCount(), 0u);
}

TEST(Deadlines, OneThatFiresMayArmItselfAgain)
{
    Deadlines deadlines;
    int ticks = 0;
    std::unique_ptr<Deadline> repeating;
    repeating = std::make_unique<Deadline>(deadlines, [&] {
        if (++ticks < 3)
            repeating->armIn(5);
    });
    repeating->armIn(5);
    ASSERT_TRUE(runEventsUntil([&] { return ticks >= 3; })) << ticks << " ticks";
    runEventsUntil(QDeadlineTimer(50)); // ten intervals more: no fourth
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(repeating->isArmed());
}

} // namespace deadlines_test
