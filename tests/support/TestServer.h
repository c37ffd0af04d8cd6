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

    quint16 port() const { return m_port; }
    const QString &versionTag() const { return m_versionTag; }
    const QString &password() const { return m_options.password; }
    int arrivals() const { return m_arrivals.load(); }

    // Runs `work` on the server thread and returns its result.
    template <class F>
    auto onServer(F work) -> decltype(work(std::declval<cc::net::Service &>()))
    {
        using R = decltype(work(std::declval<cc::net::Service &>()));
        if constexpr (std::is_void_v<R>) {
            QMetaObject::invokeMethod(m_context, [&] { work(*m_service); }, Qt::BlockingQueuedConnection);
        } else {
            R result{};
            QMetaObject::invokeMethod(m_context, [&] { result = work(*m_service); },
                                      Qt::BlockingQueuedConnection);
            return result;
        }
    }

    int connectionCount() { return onServer([](cc::net::Service &s) { return s.connectionCount(); }); }

    // Waits (up to the time) until the service has `count` connections in use.
    bool waitForConnectionCount(int count, int timeoutMs = 3000);

private:
    Options m_options;
    QString m_versionTag;
    QThread m_thread;
    QObject *m_context = nullptr;
    cc::net::Service *m_service = nullptr;
    quint16 m_port = 0;
    std::atomic<int> m_arrivals{0};
};

} // namespace cc::test
