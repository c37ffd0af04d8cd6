// Whether the program at the other end of a loopback connection has read what a
// test sent it, as the kernel counts it: the bytes sent are first all taken
// into the peer's socket (none left unacknowledged in ours), then none waits
// there unread (the receive queue of the socket whose own port is our peer port
// and whose remote port is ours, in /proc/net/tcp or tcp6). A test that sends a
// request in pieces sends the next one once the peer has read the one before,
// so that each arrives in a read of its own however late the peer runs. The
// same table tells how many connections wait for a listener to accept them.
#pragma once

#include "support/ServerWaits.h"
#include "support/WhileItWorks.h"

#include <QAbstractSocket>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <optional>

#include <linux/sockios.h>
#include <sys/ioctl.h>

namespace cc::test {

// The kernel's line of the loopback socket at `localPort` whose peer is at
// `remotePort` (in /proc/net/tcp or tcp6), cut into its fields; empty when
// there is no such socket.
inline QList<QByteArray> socketFieldsAt(quint16 localPort, quint16 remotePort)
{
    const auto portOf
        = [](const QByteArray &address) { return address.mid(address.lastIndexOf(':') + 1).toUInt(nullptr, 16); };
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file{QString::fromLatin1(table)};
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine(); // the heading
        for (QByteArray line = file.readLine(); !line.isEmpty(); line = file.readLine()) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() >= 5 && portOf(fields[1]) == localPort && portOf(fields[2]) == remotePort)
                return fields;
        }
    }
    return {};
}

// The bytes waiting unread in the loopback socket at `localPort` whose peer is
// at `remotePort`; nothing when there is no such socket.
inline std::optional<qint64> unreadBytesAt(quint16 localPort, quint16 remotePort)
{
    const QList<QByteArray> fields = socketFieldsAt(localPort, remotePort);
    if (fields.isEmpty())
        return std::nullopt;
    return fields[4].mid(fields[4].indexOf(':') + 1).toLongLong(nullptr, 16);
}

// The connections the system has queued for the socket listening at `port`
// (their connects went through, the program that listens has not accepted
// them yet): the receive queue of a listening socket in /proc/net/tcp or tcp6;
// nothing when none listens there.
inline std::optional<qint64> queuedForListenerAt(quint16 port)
{
    const QList<QByteArray> fields = socketFieldsAt(port, 0);
    constexpr const char *kListening = "0A";
    if (fields.isEmpty() || fields[3] != kListening)
        return std::nullopt;
    return fields[4].mid(fields[4].indexOf(':') + 1).toLongLong(nullptr, 16);
}

// True once the loopback socket at `localPort` whose peer is at `remotePort`
// has its peer's close, as the kernel counts it, whether or not the program
// that owns it has read it: no longer established (the close waits there, or
// that program has closed its side too and the socket is gone).
inline bool socketHasPeersClose(quint16 localPort, quint16 remotePort)
{
    const QList<QByteArray> fields = socketFieldsAt(localPort, remotePort);
    constexpr const char *kEstablished = "01";
    return fields.isEmpty() || fields[3] != kEstablished;
}

// True once the connection of the loopback socket at `localPort` whose peer
// is at `remotePort` has ended on that side, as the kernel counts it: the
// program that owns it has closed it, or a reset ended it (the socket is
// gone, or neither established nor waiting for that program's close,
// CLOSE_WAIT, any more).
inline bool socketHasClosed(quint16 localPort, quint16 remotePort)
{
    const QList<QByteArray> fields = socketFieldsAt(localPort, remotePort);
    constexpr const char *kEstablished = "01";
    constexpr const char *kCloseWait = "08";
    return fields.isEmpty() || (fields[3] != kEstablished && fields[3] != kCloseWait);
}

// True when the peer of `socket` (connected over loopback, nothing left in
// its own write buffer) has read every byte written to it.
inline bool peerHasReadAll(const QAbstractSocket &socket)
{
    int unacknowledged = 0;
    const bool taken = socket.bytesToWrite() == 0
        && ::ioctl(int(socket.socketDescriptor()), SIOCOUTQ, &unacknowledged) == 0 && unacknowledged == 0;
    return taken && unreadBytesAt(socket.peerPort(), socket.localPort()).value_or(0) == 0;
}

// Waits until the peer of `socket` has read every byte written to it; false
// when the time is up first (scaled for a sanitizer build): a peer in the
// test's own process.
inline bool peerHasRead(const QAbstractSocket &socket, int timeoutMs = 5000)
{
    const QDeadlineTimer deadline(serverWait(timeoutMs));
    for (;;) {
        if (peerHasReadAll(socket))
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(1);
    }
}

// The same for a peer that is a process of its own, awaited while it works
// towards it (WhileItWorks.h).
inline bool peerHasRead(const QAbstractSocket &socket, const WorkingProcess &peer)
{
    return whileItWorks(
        peer, [&] { return peerHasReadAll(socket); }, {}, 1);
}

} // namespace cc::test
