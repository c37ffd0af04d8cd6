// The gate in front of the services' handlers: requests pass while it is
// open, wait while it is closed, are refused after the hold limit, and the
// close-all can wait for the requests that were already running. The
// acknowledgements of the replies that run pass it whatever it does.
#include "startup/RequestGate.h"

#include "MainWindowFixture.h"
#include "clientsvc/ClientModuleDispatch.h"
#include "support/OfflineConnection.h"
#include "trnsvc/TransactionDispatch.h"
#include "useridsvc/UserIdDispatch.h"

#include <QElapsedTimer>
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
    // Works a while before it ends, as a request's first step on its files does.
    t.add(QStringLiteral("@@Busy@@"), 1, [recorder](ConnectionPtr, QString text) -> QCoro::Task<> {
        QElapsedTimer working;
        working.start();
        while (working.elapsed() < 2) {
        }
        recorder->ran << text;
        co_return;
    });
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

// Thousands of requests pile up behind a close-all that takes seconds. Once
// the gate opens they go on in turns of the loop, a slice of them at a time
// and in the order they came, so that the loop serves its other events (and
// the termination signal) in between; a dismissal (the program's end) ends
// those still waiting for their turn, unserved. Before, every one of them ran
// its first step in the one turn that opened the gate.
TEST(RequestGate, HeldRequestsGoOnASliceAtATimeOnceTheGateOpens)
{
    constexpr int kHeld = 100;
    const QStringList expected = [] {
        QStringList all;
        for (int i = 0; i < kHeld; ++i)
            all << QStringLiteral("@@Busy@@%1").arg(i);
        return all;
    }();
    for (const bool dismissedAfterTheFirstTurn : {false, true}) {
        SCOPED_TRACE(dismissedAfterTheFirstTurn ? "dismissed after the first turn" : "the gate stays open");
        auto recorder = std::make_shared<Recorder>();
        auto gate = RequestGate::create(std::chrono::milliseconds(60000));
        const std::weak_ptr<RequestGate> watched = gate;
        const auto guarded = gate->guarded(table(recorder));
        gate->close();
        for (const QString &text : expected)
            run(guarded, text);
        gate->open();
        QCoreApplication::sendPostedEvents(); // one turn of the loop
        const qsizetype firstTurn = recorder->ran.size();
        EXPECT_GE(firstTurn, 1);
        EXPECT_LT(firstTurn, kHeld); // 2 ms each: far more than one slice
        if (dismissedAfterTheFirstTurn) {
            gate->dismiss();
            gate.reset(); // the held requests keep it while they wait
            QCoreApplication::sendPostedEvents();
            EXPECT_EQ(recorder->ran.size(), firstTurn);
            EXPECT_TRUE(watched.expired()) << "requests still wait at a dismissed gate";
            continue;
        }
        ASSERT_TRUE(test::waitUntil([&] { return recorder->ran.size() == kHeld; }, 30000));
        EXPECT_EQ(recorder->ran, expected);
    }
}

// A request let go whose turn comes after another close-all has closed the
// gate again waits again, within its hold limit: it never runs while the
// files are closed. Before, the turn that resumed it ran it all the same.
TEST(RequestGate, ARequestLetGoWaitsAgainWhenTheGateClosedBeforeItsTurn)
{
    auto recorder = std::make_shared<Recorder>();
    auto gate = RequestGate::create(std::chrono::milliseconds(5000));
    const auto guarded = gate->guarded(table(recorder));
    gate->close();
    run(guarded, QStringLiteral("@@Quick@@held"));
    gate->open();
    gate->close();
    test::letEventsRun(50);
    EXPECT_TRUE(recorder->ran.isEmpty());
    EXPECT_EQ(gate->running(), 0);
    gate->open();
    ASSERT_TRUE(test::waitUntil([&] { return !recorder->ran.isEmpty(); }, 3000));
    EXPECT_EQ(recorder->ran, QStringList{QStringLiteral("@@Quick@@held")});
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

// The services go while the close-all waits (the program ends): the request
// still running holds the gate to its end, and the gate goes with it. The
// wait ends all the same, with the request, through the thread's loop.
TEST(RequestGate, TheWaitForRunningRequestsEndsWhenTheGateGoesWithTheLastOne)
{
    auto recorder = std::make_shared<Recorder>();
    auto gate = RequestGate::create(std::chrono::milliseconds(5000));
    const auto guarded = gate->guarded(table(recorder));
    run(guarded, QStringLiteral("@@Slow@@A"));
    gate->close();
    bool ended = false;
    bool drained = false;
    // As the close-all waits: without a hold on the gate.
    [](RequestGate *waitingGate, bool &endedOut, bool &drainedOut) -> QCoro::Task<> {
        drainedOut = co_await waitingGate->drained(std::chrono::minutes(10));
        endedOut = true;
    }(gate.get(), ended, drained);
    test::letEventsRun(20);
    gate.reset();
    recorder->release = true;
    const QDeadlineTimer deadline(5000);
    while (!ended && !deadline.hasExpired())
        test::letEventsRun(10);
    EXPECT_TRUE(ended) << "the close-all still waits for a request that has ended";
    EXPECT_TRUE(drained);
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

// A command of the services' own tables moves the same wait flags behind a
// closed gate as without one: an acknowledgement or stop text reaches the
// reply that waits for it on its connection (so the requests the close-all
// waits for can end), while every other command waits at the gate.
TEST(RequestGate, AcknowledgementsReachTheirRepliesBehindAClosedGate)
{
    constexpr int kUntouched = -4242;
    constexpr cc::net::WaitFlag kReplyFlags[] = {cc::net::WaitFlag::Record, cc::net::WaitFlag::Customer,
                                                 cc::net::WaitFlag::List,   cc::net::WaitFlag::AllAtOnce,
                                                 cc::net::WaitFlag::Data,   cc::net::WaitFlag::History};
    const cc::useridsvc::UserIdDispatch userId;
    const cc::clientsvc::ClientModuleDispatch clientModule;
    const cc::trnsvc::TransactionDispatch transaction;
    auto gate = RequestGate::create(std::chrono::milliseconds(60000));
    gate->close();
    QStringList passed;
    int held = 0;
    for (const cc::net::ServiceDispatch *service :
         std::initializer_list<const cc::net::ServiceDispatch *>{&userId, &clientModule, &transaction}) {
        const DispatchTable &table = *service->table();
        const cc::net::DispatchTablePtr guarded = gate->guarded(table);
        // The flags a handler moved on a connection whose reply flags all wait.
        const auto flagsMovedBy = [&](const cc::net::CommandHandler &handler, const QString &text) {
            const ConnectionPtr c = cc::test::offlineConnection(service->family());
            for (cc::net::WaitFlag flag : kReplyFlags)
                c->setFlag(flag, kUntouched);
            handler(c, text);
            QList<int> moved;
            for (cc::net::WaitFlag flag : kReplyFlags)
                if (c->flag(flag) != kUntouched)
                    moved << int(flag);
            return moved;
        };
        for (int i = 0; i < table.size(); ++i) {
            const CommandEntry &entry = table.entry(i);
            if (!entry.handler)
                continue;
            // A word that moves the customer flag for the texts that read one.
            const QString text = QString(entry.position - 1, u'0') + entry.command + QStringLiteral("goahead");
            const QList<int> moved = flagsMovedBy(entry.handler, text);
            EXPECT_EQ(flagsMovedBy(guarded->entry(i).handler, text), moved) << qPrintable(entry.command);
            if (moved.isEmpty())
                ++held;
            else
                passed << entry.command;
        }
    }
    EXPECT_EQ(gate->running(), 0);
    EXPECT_GT(held, 0);
    for (const QString &text : {QStringLiteral("@@SendingDataToCCServer-Accepted@@"),
                                QStringLiteral("@@SendingCCLogFromServerAccepted@@"),
                                QStringLiteral("@@GetAllGeography-Accepted@@"), QStringLiteral("@@StopLoadingCustomers@@"),
                                QStringLiteral("@@UserIDInfo-Accepted@@")})
        EXPECT_TRUE(passed.contains(text)) << qPrintable(text);
    gate->dismiss();
    test::letEventsRun(20);
}

} // namespace request_gate_test
