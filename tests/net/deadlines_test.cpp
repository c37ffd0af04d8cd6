// The deadlines of one connection under one timer: they fire in the order they are
// due, a disarmed one never fires, and one that fires may arm others.
#include "net/Deadlines.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace deadlines_test {

using cc::net::Deadline;
using cc::net::Deadlines;

namespace {

void runEventsFor(int ms)
{
    QDeadlineTimer until(ms);
    while (!until.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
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
    runEventsFor(750);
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
    runEventsFor(120);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(repeating->isArmed());
}

} // namespace deadlines_test
