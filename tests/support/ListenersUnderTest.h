// The three service listeners of a window test on ports of their own, and the
// questions such tests ask of them: does any port, does every port take a new
// connection. Also a bounded wait for a window's work run through the event loop.
#pragma once

#include "startup/ServiceComposition.h"
#include "startup/ServiceListeners.h"
#include "startup/TestPorts.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QTest>

#include <functional>
#include <memory>

namespace cc::test {

inline bool takesConnections(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    const bool connected = socket.waitForConnected(300);
    socket.abort();
    return connected;
}

inline bool waitUntil(const std::function<bool()> &done, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

struct ListenersUnderTest {
    // Listens on the three ports; false when one cannot be taken.
    bool start()
    {
        listeners = std::make_unique<cc::startup::ServiceListeners>(cc::startup::composeServices({}));
        const cc::startup::test::TestPorts picked = cc::startup::test::TestPorts::pick();
        cc::settings::Ports settings;
        settings.userId = picked.userId;
        settings.transaction = picked.transaction;
        settings.clientModule = picked.clientModule;
        ports = {picked.userId, picked.transaction, picked.clientModule};
        for (cc::net::Family kind : cc::startup::kListeningOrder)
            if (!listeners->listen(kind, settings))
                return false;
        return true;
    }

    bool anyListens() const
    {
        for (quint16 port : ports)
            if (takesConnections(port))
                return true;
        return false;
    }

    bool allListen() const
    {
        for (quint16 port : ports)
            if (!takesConnections(port))
                return false;
        return true;
    }

    std::unique_ptr<cc::startup::ServiceListeners> listeners;
    QList<quint16> ports; // user-ID, transaction, client-module
};

} // namespace cc::test
