// A transaction service in a server thread with in-memory fixtures, for tests that
// install works and speak to it over loopback.
#pragma once

#include "trnsvc/TransactionFixture.h"

#include "trnsvc/TransactionRecord.h"
#include "trnsvc/TransactionDispatch.h"
#include "trnsvc/TrnsvcInstall.h"
#include "support/TestClient.h"
#include "support/TestServer.h"

#include <QCoro/QCoroTimer>
#include <QDeadlineTimer>
#include <QThread>

#include <atomic>

#include <chrono>
#include <functional>
#include <memory>

namespace cc::test {

// The time a work's reads and writes take, as the test decides it: the work
// marks that it began and goes on once the test lets it. A test sends what must
// arrive while the work is under way once it began, and lets it end after,
// instead of guessing how long each side takes.
struct WorkHold {
    std::atomic<bool> began{false};
    std::atomic<bool> released{false};

    QCoro::Task<> pass()
    {
        began = true;
        while (!released)
            co_await QCoro::sleepFor(std::chrono::milliseconds(2));
    }

    // True once the work began (false when the time is up first).
    bool waitUntilBegun(int timeoutMs = kAnswerWithinMs) const
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!began) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(1);
        }
        return true;
    }
};

// A work made of a plain function, run after an optional delay (the time its writes take).
inline QCoro::Task<> runWork(std::function<void(cc::net::Connection &, const QString &)> body,
                             std::chrono::milliseconds delay, cc::net::ConnectionPtr connection, QString request)
{
    if (delay.count() > 0)
        co_await QCoro::sleepFor(delay);
    body(*connection, request);
}

inline cc::net::CommandHandler work(std::function<void(cc::net::Connection &, const QString &)> body,
                                    std::chrono::milliseconds delay = std::chrono::milliseconds(0))
{
    return [body, delay](cc::net::ConnectionPtr connection, QString request) {
        return runWork(body, delay, std::move(connection), std::move(request));
    };
}

inline QCoro::Task<> runHeldWork(std::function<void(cc::net::Connection &, const QString &)> body,
                                 std::shared_ptr<WorkHold> hold, cc::net::ConnectionPtr connection, QString request)
{
    co_await hold->pass();
    body(*connection, request);
}

// A work made of a plain function, run once the hold lets it.
inline cc::net::CommandHandler heldWork(std::function<void(cc::net::Connection &, const QString &)> body,
                                        std::shared_ptr<WorkHold> hold)
{
    return [body, hold](cc::net::ConnectionPtr connection, QString request) {
        return runHeldWork(body, hold, std::move(connection), std::move(request));
    };
}

inline QCoro::Task<cc::trnsvc::PostingWrites>
preparePosting(std::function<void(cc::net::Connection &, const QString &)> body, std::chrono::milliseconds delay,
               QString request)
{
    if (delay.count() > 0)
        co_await QCoro::sleepFor(delay);
    co_return [body, request](cc::net::Connection &connection) { body(connection, request); };
}

// A posting work made of a plain function: it waits the delay first (the time its
// reads and look-ups take), then the function makes its writes.
inline cc::trnsvc::PostingWork postingWork(std::function<void(cc::net::Connection &, const QString &)> body,
                                        std::chrono::milliseconds delay = std::chrono::milliseconds(0))
{
    return [body, delay](cc::net::ConnectionPtr, QString request) {
        return preparePosting(body, delay, std::move(request));
    };
}

// A posting work whose reads and look-ups end once the hold lets them; then
// the function makes its writes.
inline QCoro::Task<cc::trnsvc::PostingWrites> prepareHeldPosting(
    std::function<void(cc::net::Connection &, const QString &)> body, std::shared_ptr<WorkHold> hold, QString request)
{
    co_await hold->pass();
    co_return [body, request](cc::net::Connection &connection) { body(connection, request); };
}

inline cc::trnsvc::PostingWork heldPostingWork(std::function<void(cc::net::Connection &, const QString &)> body,
                                               std::shared_ptr<WorkHold> hold)
{
    return [body, hold](cc::net::ConnectionPtr, QString request) {
        return prepareHeldPosting(body, hold, std::move(request));
    };
}

// The posting transaction a work runs in.
inline MemoryPosting &postingOf(cc::net::Connection &connection)
{
    return dynamic_cast<MemoryPosting &>(*connection.state<cc::trnsvc::TransactionRecord>().posting);
}

struct TransactionRig {
    std::shared_ptr<MemoryModuleTestData> modules = std::make_shared<MemoryModuleTestData>();
    std::shared_ptr<MemoryPostingStore> store = std::make_shared<MemoryPostingStore>();
    std::shared_ptr<cc::trnsvc::TransactionServices> services = std::make_shared<cc::trnsvc::TransactionServices>();
    // What the tests install before start(): the service's own tests, and the works
    // of the owning subsystems by command text.
    cc::trnsvc::TestServices tests;
    QHash<QString, cc::net::CommandHandler> works;
    QHash<QString, cc::trnsvc::PostingWork> postingWorks;
    std::unique_ptr<TestServer> server;

    TransactionRig()
    {
        tests.moduleTests = modules;
        services->openPosting = openMemoryPosting(store);
        services->workingDate = [] { return QDate(1900, 3, 1); }; // day 61
    }

    // The dispatch with everything installed.
    cc::net::DispatchTablePtr table() const
    {
        cc::trnsvc::TransactionDispatch dispatch(services);
        cc::trnsvc::installTrnsvc(dispatch, tests);
        for (auto w = works.cbegin(); w != works.cend(); ++w)
            install(dispatch, w.key(), w.value());
        for (auto w = postingWorks.cbegin(); w != postingWorks.cend(); ++w)
            install(dispatch, w.key(), w.value());
        return dispatch.table();
    }

    void start(std::chrono::milliseconds giveUpAfter = std::chrono::milliseconds(60000))
    {
        TestServer::Options options;
        options.table = table();
        options.giveUpAfter = giveUpAfter;
        server = std::make_unique<TestServer>(options);
    }

    TestClient client() const { return TestClient(server->port(), server->versionTag(), server->password()); }

    // Sends `text` and returns once the server has read and dispatched it
    // (false when it did not read it in time).
    bool sendAndAwaitDispatch(TestClient &client, const QString &text)
    {
        const int before = server->arrivals();
        client.send(text);
        if (!server->waitForArrivals(before + 1))
            return false;
        server->onServer([](cc::net::Service &) {}); // the read's dispatch has run by then
        return true;
    }

    // Reads the fixtures in lock-step with the server thread.
    template <class F>
    auto onServer(F read)
    {
        return server->onServer([&](cc::net::Service &) { return read(); });
    }
};

} // namespace cc::test
