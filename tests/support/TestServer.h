// A service of the wire layer running in a server thread of its own, listening on a
// free loopback port, for tests that speak to it with TestClient from the test thread.
#pragma once

#include "net/DispatchTable.h"
#include "net/Service.h"

#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <chrono>
#include <functional>

namespace cc::test {

class TestServer {
public:
    struct Options {
        QString dataSuffix = QStringLiteral("TST");
        QString password = QStringLiteral("secret");
        cc::net::Family family = cc::net::Family::Transaction;
        std::chrono::milliseconds giveUpAfter{60000};
        cc::net::DispatchTablePtr table; // the test command table when empty
    };

    TestServer() : TestServer(Options{}) {}
    explicit TestServer(Options options);
    ~TestServer();
    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;

    quint16 port() const { return port_; }
    const QString &versionTag() const { return versionTag_; }
    const QString &password() const { return options_.password; }
    int arrivals() const { return arrivals_.load(); }

    // Runs `work` on the server thread and returns its result.
    template <class F>
    auto onServer(F work) -> decltype(work(std::declval<cc::net::Service &>()))
    {
        using R = decltype(work(std::declval<cc::net::Service &>()));
        if constexpr (std::is_void_v<R>) {
            QMetaObject::invokeMethod(context_, [&] { work(*service_); }, Qt::BlockingQueuedConnection);
        } else {
            R result{};
            QMetaObject::invokeMethod(context_, [&] { result = work(*service_); },
                                      Qt::BlockingQueuedConnection);
            return result;
        }
    }

    int connectionCount() { return onServer([](cc::net::Service &s) { return s.connectionCount(); }); }

    // Waits (up to the time) until the service has `count` connections in use.
    bool waitForConnectionCount(int count, int timeoutMs = 3000);
    // Waits (up to the time) until the service has read bytes `count` times.
    bool waitForArrivals(int count, int timeoutMs = 3000);

private:
    Options options_;
    QString versionTag_;
    QThread thread_;
    QObject *context_ = nullptr;
    cc::net::Service *service_ = nullptr;
    quint16 port_ = 0;
    std::atomic<int> arrivals_{0};
};

} // namespace cc::test
