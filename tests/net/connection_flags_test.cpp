/*
 * Exercises the wait flags of a connection that has no socket: a flag is set to Waiting, a
 * coroutine suspends on it, and an acknowledgement, a timeout or a close ends the wait with a
 * value. The tests that suspend go through QCoro::waitFor, which runs an event loop, so a
 * single-shot timer can move the flag during the wait. The last test turns to state attached to a
 * connection or shared through its slot.
 */
#include "net/Connection.h"
#include "net/Delivery.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QTimer>

#include "support/OfflineConnection.h"
#include <gtest/gtest.h>

namespace connection_flags_test {

using namespace cc::net;
using namespace std::chrono_literals;

namespace {

ConnectionPtr record()
{
    return cc::test::offlineConnection();
}

// Takes the pointer by value, so the coroutine's frame shares ownership of the connection while it
// is suspended.
QCoro::Task<int> waitOn(ConnectionPtr conn, WaitFlag flag)
{
    co_return co_await conn->until(flag);
}

} // namespace

TEST(WaitFlags, TheWatchdogNeverOverwritesAnAcknowledgement)
{
    const ConnectionPtr conn = record();
    conn->setFlag(WaitFlag::Record, FlagValue::Waiting);
    conn->setFlag(WaitFlag::Record, FlagValue::Done);      // the client's acknowledgement
    conn->timeOut(WaitFlag::Record, FlagValue::TimedOut);  // a watchdog tick just after it
    EXPECT_EQ(conn->flag(WaitFlag::Record), FlagValue::Done);

    // A flag still Waiting does take the timeout, and keeps the very value passed in.
    conn->setFlag(WaitFlag::Data, FlagValue::Waiting);
    conn->timeOut(WaitFlag::Data, FlagValue::DataTimedOut);
    EXPECT_EQ(conn->flag(WaitFlag::Data), FlagValue::DataTimedOut);
}

TEST(WaitFlags, AWaiterGetsTheValueThatMovedItsFlag)
{
    const ConnectionPtr conn = record();
    conn->setFlag(WaitFlag::Customer, FlagValue::Waiting);
    // Acknowledged, then a late watchdog tick and another sender's reset, all before
    // the waiter runs again: it still sees the acknowledgement.
    QTimer::singleShot(10ms, [conn] {
        conn->setFlag(WaitFlag::Customer, FlagValue::Done);
        conn->timeOut(WaitFlag::Customer, FlagValue::TimedOut);
        conn->setFlag(WaitFlag::Customer, FlagValue::Waiting);
    });
    // Reading the flag again on resuming would give Waiting, so the wait must deliver the value of
    // the first move.
    EXPECT_EQ(QCoro::waitFor(waitOn(conn, WaitFlag::Customer)), FlagValue::Done);
}

TEST(WaitFlags, ClosingReleasesEveryWaiterWithClosed)
{
    const ConnectionPtr conn = record();
    conn->setFlag(WaitFlag::List, FlagValue::Waiting);
    conn->setFlag(WaitFlag::Send, FlagValue::Waiting);
    QTimer::singleShot(10ms, [conn] { conn->close(); });
    // A QCoro task starts at once, so this wait is already under way before the timer can fire.
    auto list = waitOn(conn, WaitFlag::List);
    EXPECT_EQ(QCoro::waitFor(waitOn(conn, WaitFlag::Send)), FlagValue::Closed);
    EXPECT_EQ(QCoro::waitFor(list), FlagValue::Closed);
    // A wait that starts after the close ends at once.
    conn->setFlag(WaitFlag::History, FlagValue::Waiting);
    EXPECT_EQ(QCoro::waitFor(waitOn(conn, WaitFlag::History)), FlagValue::Closed);
}

TEST(WaitFlags, ARecordWithoutSocketCannotSend)
{
    const ConnectionPtr conn = record();
    EXPECT_EQ(QCoro::waitFor(standardReplyLoop(conn, u"@@X@@"_qs)), FlagValue::Closed);
    // The reply text is kept even though sending it failed.
    EXPECT_EQ(conn->lastReply, u"@@X@@"_qs);
}

TEST(WaitFlags, StateAttachedToAConnectionStartsEmptyAndSlotStateIsShared)
{
    struct Scratch {
        int counter = 0;
    };
    auto slotState = std::make_shared<Attachments>();
    const ConnectionPtr first = cc::test::offlineConnection(Family::ClientModule, 1, slotState);
    first->state<Scratch>().counter = 7;
    first->slotState<Scratch>().counter = 3;
    // Same slot state, new connection: the 7 stays behind with the first, the 3 carries over.
    const ConnectionPtr second = cc::test::offlineConnection(Family::ClientModule, 1, slotState);
    EXPECT_EQ(second->state<Scratch>().counter, 0);
    EXPECT_EQ(second->slotState<Scratch>().counter, 3);
    EXPECT_TRUE(second->currentText.isEmpty());
    EXPECT_EQ(second->flag(WaitFlag::Send), FlagValue::Waiting);
}

} // namespace connection_flags_test
