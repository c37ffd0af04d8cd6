// A blocking client of the server's wire protocol for tests: it frames requests with a
// version tag and a password, reads replies by their length header and acknowledges.
// It runs in the test's thread while the server under test runs in another thread or
// process, so it may block on its socket. Its framing is written here independently
// of the server's codec, so that a fault there cannot hide itself.
#pragma once

#include "support/ServerWaits.h"

#include <QByteArray>
#include <QString>
#include <QTcpSocket>

#include <optional>

namespace cc::test {

// One frame as read from the server.
struct WireReply {
    QByteArray raw;        // the whole frame, header included
    bool refusal = false;  // "Wrong Version !" or "Invalid Password !" (no version tag)
    QString versionTag;    // the 20 characters behind the header
    QString text;          // the text behind the version tag (or the refusal text)
};

// How long a read waits for an answer when the test names no time of its own.
inline constexpr int kAnswerWithinMs = serverWait(3000);

class TestClient {
public:
    TestClient(quint16 port, QString versionTag, QString password);

    bool isConnected() const { return socket_.state() == QAbstractSocket::ConnectedState; }
    // The socket's descriptor, for a test that waits on several clients at once.
    qintptr descriptor() const { return socket_.socketDescriptor(); }

    // The request frame of a text, with this client's tag and password.
    QByteArray requestFrame(const QString &text) const;
    static QByteArray frameOf(const QByteArray &body); // length header + body

    void send(const QString &text) { sendRaw(requestFrame(text)); }
    void sendRaw(const QByteArray &bytes);
    // True once the server has read every byte sent (see PeerReads.h), so
    // that what is sent next arrives in a read of its own.
    bool serverHasRead();

    // The next whole frame; nothing when none arrived in time.
    std::optional<WireReply> read(int timeoutMs = kAnswerWithinMs);
    // The text of the next reply; empty when none arrived in time.
    QString readText(int timeoutMs = kAnswerWithinMs);
    // True when no byte arrives within the time.
    bool quietFor(int ms);
    // True when the server closed the connection within the time.
    bool waitForClosed(int timeoutMs = kAnswerWithinMs);
    void close();

    void setVersionTag(const QString &tag) { versionTag_ = tag; }
    void setPassword(const QString &password) { password_ = password; }
    // Sends small writes at once (no waiting for the peer's acknowledgement of
    // the one before), as a client that answers and asks in a row needs.
    void sendWithoutDelay() { socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1); }

private:
    bool fill(qsizetype bytes, int timeoutMs);

    QTcpSocket socket_;
    QByteArray buffer_;
    QString versionTag_;
    QString password_;
};

} // namespace cc::test
