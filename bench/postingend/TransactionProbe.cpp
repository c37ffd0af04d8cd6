/*
 * Posts the call over and over, on a new connection each time, until a reply confirms it; a failed
 * connection, another reply or none leads to a pause of 200 ms and the next try.
 */
#include "postingend/TransactionProbe.h"

#include "support/TestClient.h"

#include <QDeadlineTimer>
#include <QThread>

namespace cc::bench {

bool transactionConfirms(std::uint16_t port, const QString &versionTag, const QString &password, const QString &call)
{
    const QString accepted = QStringLiteral("@@SendingDataToCCServer-Accepted@@");
    QDeadlineTimer ready(60000);
    while (!ready.hasExpired()) {
        cc::test::TestClient probe(port, versionTag, password);
        if (probe.isConnected()) {
            probe.send(call);
            const QString reply = probe.readText(20000);
            if (reply.startsWith(accepted)) {
                // Left unacknowledged, the reply would be one that the server's watchdog can fall
                // due on.
                probe.send(accepted);
                return true;
            }
        }
        QThread::msleep(200);
    }
    return false;
}

} // namespace cc::bench
