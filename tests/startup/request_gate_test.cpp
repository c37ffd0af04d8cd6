// The gate in front of the services' handlers: requests pass while it is
// open, wait while it is closed, are refused after the hold limit, and the
// close-all can wait for the requests that were already running.
#include "startup/RequestGate.h"

#include "MainWindowFixture.h"
#include "support/OfflineConnection.h"

#include <QThread>

namespace request_gate_test {

using namespace cc::startup;
using cc::net::CommandEntry;
using cc::net::ConnectionPtr;
using cc::net::DispatchTable;

namespace {

struct Recorder {
    QStringList ran;
    bool release = false;
};

// A table of one quick handler, one that runs until released, one command
// left to pass unguarded, and one without a handler.
DispatchTable table(const std::shared_ptr<Recorder> &recorder)
{
    DispatchTable t;
    t.add(QStringLiteral("@@Quick@@"), 1, [recorder](ConnectionPtr, QString text) -> QCoro::Task<> {
        recorder->ran << text;
        co_return;
    });
    t.add(QStringLiteral("@@Slow@@"), 1, [recorder](ConnectionPtr, QString text) -> QCoro::Task<> {
        recorder->ran << text + QStringLiteral(" started");
        while (!recorder->release)
            co_await QCoro::sleepFor(std::chrono::milliseconds(10));
        recorder->ran << text + QStringLiteral(" ended");
    });
    t.add(QStringLiteral("@@Pass@@"), 1, [recorder](ConnectionPtr, QString text) -> QCoro::Task<> {
        recorder->ran << text;
        co_return;
    });
    t.add(QStringLiteral("@@Later@@"), 1, {});
    return t;
}

ConnectionPtr connection()
{
    return cc::test::offlineConnection();
}

void run(const cc::net::DispatchTablePtr &t, const QString &text)
{
    const int index = t->find(text);
    t->entry(index).handler(connection(), text);
}

} // namespace

TEST(RequestGate, HoldsRequestsWhileClosedAndLetsThemGoWhenOpened)
{
    auto recorder = std::make_shared<Recorder>();
    auto gate = RequestGate::create(std::chrono::milliseconds(5000));
    const auto guarded = gate->guarded(table(recorder), {QStringLiteral("@@Pass@@")});
    EXPECT_FALSE(guarded->entry(3).handler);  // still answered "Not available."

    run(guarded, QStringLiteral("@@Quick@@1"));
    gate->close();
    run(guarded, QStringLiteral("@@Quick@@2"));
    run(guarded, QStringLiteral("@@Pass@@3"));
    test::letEventsRun(50);
    EXPECT_EQ(recorder->ran, (QStringList{QStringLiteral("@@Quick@@1"), QStringLiteral("@@Pass@@3")}));
    gate->open();
    test::letEventsRun(20);
    EXPECT_EQ(recorder->ran.last(), QStringLiteral("@@Quick@@2"));
}

TEST(RequestGate, TheCloseAllWaitsForRunningRequestsWithinItsLimit)
{
    auto recorder = std::make_shared<Recorder>();
    auto gate = RequestGate::create(std::chrono::milliseconds(5000));
    const auto guarded = gate->guarded(table(recorder));
    run(guarded, QStringLiteral("@@Slow@@A"));
    EXPECT_EQ(gate->running(), 1);
    gate->close();
    EXPECT_FALSE(QCoro::waitFor(gate->drained(std::chrono::milliseconds(50))));

    QTimer::singleShot(100, [recorder] { recorder->release = true; });
    EXPECT_TRUE(QCoro::waitFor(gate->drained(std::chrono::milliseconds(3000))));
    EXPECT_EQ(recorder->ran.last(), QStringLiteral("@@Slow@@A ended"));
    EXPECT_EQ(gate->running(), 0);
}

TEST(RequestGate, ADismissedGateEndsTheHeldRequestsUnserved)
{
    auto recorder = std::make_shared<Recorder>();
    auto gate = RequestGate::create(std::chrono::milliseconds(5000));
    const auto guarded = gate->guarded(table(recorder));
    gate->close();
    run(guarded, QStringLiteral("@@Quick@@held"));
    gate->dismiss();
    test::letEventsRun(20);
    EXPECT_TRUE(recorder->ran.isEmpty());
}

// Whole-file work while the gate is closed ends by half the hold limit after
// the gate closed, so that a request held from the start is served within it.
TEST(RequestGate, WholeFileWorkEndsByHalfTheHoldLimitAfterTheClose)
{
    auto gate = RequestGate::create(std::chrono::milliseconds(4000));
    gate->close();
    const qint64 right = gate->wholeFileWorkUntil().remainingTime();
    EXPECT_GT(right, 1500);
    EXPECT_LE(right, 2000);
    QThread::msleep(100);
    gate->close(); // closing again does not move the time
    EXPECT_LE(gate->wholeFileWorkUntil().remainingTime(), 1900);

    auto brief = RequestGate::create(std::chrono::milliseconds(100));
    brief->close();
    QThread::msleep(60);
    EXPECT_TRUE(brief->wholeFileWorkUntil().hasExpired());
}

} // namespace request_gate_test
