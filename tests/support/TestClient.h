// A blocking client of the server's wire protocol for tests: it frames requests with a
// version tag and a password, reads replies by their length header and acknowledges.
// It runs in the test's thread while the server under test runs in another thread or
// process, so it may block on its socket. Its framing is written here independently
// of the server's codec, so that a fault there cannot hide itself.
#pragma once

#include "support/ServerWaits.h"
#include "support/WhileItWorks.h"

#include <QByteArray>
#include <QString>
#include <QTcpSocket>

#include <functional>
#include <optional>

namespace cc::test {

// One frame as read from the server.
struct WireReply {
    QByteArray raw;        // the whole frame, header included
    bool refusal = false;  // "Wrong Version !" or "Invalid Password !" (no version tag)
    QString versionTag;    // the 20 characters behind the header
    QString text;          // the text behind the version tag (or the refusal text)
};

// How long a read of a server in the test's own process waits for an answer
// when the test names no time of its own.
inline constexpr int kAnswerWithinMs = serverWait(3000);

class TestClient {
public:
    // `server`: the server process at the other end, when the test started
    // one: a read that names no time waits for as long as it works towards
    // the answer (WhileItWorks.h), else for kAnswerWithinMs.
    TestClient(quint16 port, QString versionTag, QString password, WorkingProcess server = {});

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

    // The next whole frame, awaited while the server works towards it (a
    // server that waits on a timer of its own first idles for `idling`);
    // nothing once it idled, or ended, without one.
    std::optional<WireReply> read(Idling idling = {});
    // The next whole frame within the time; nothing when none arrived: a read
    // that shows that nothing comes, or of a server with no process of its own.
    std::optional<WireReply> read(int timeoutMs);
    // The text of the next reply, read as above; empty when none arrived.
    QString readText(Idling idling = {});
    QString readText(int timeoutMs);
    // True when no byte arrives within the time.
    bool quietFor(int ms);
    // True once the server has closed the connection, awaited as a read is.
    bool waitForClosed(Idling idling = {});
    bool waitForClosed(int timeoutMs);
    void close();
    // Closes, and waits until the server's side of the connection has the
    // close (as the kernel counts it: the server need not have read it, and
    // may stand still meanwhile); false when the server idled or ended first.
    bool closeReachingServer();
    // The bytes this client sent that wait unread in the server's socket, as
    // the kernel counts them (also once this client closed); nothing once
    // that socket is gone.
    std::optional<qint64> unreadAtServer() const;
    // Ends this client's sending side (a half-close: replies are still read),
    // once all it wrote has gone, and waits until the server's side of the
    // connection has the end, as closeReachingServer does.
    bool endSendingReachingServer();
    // True once the connection has ended on the server's side (as the kernel
    // counts it: the server closed it, or a reset ended it; see
    // socketHasClosed), awaited while the server works towards it; also after
    // this client closed.
    bool serverHasClosed();

    void setVersionTag(const QString &tag) { versionTag_ = tag; }
    void setPassword(const QString &password) { password_ = password; }
    // Sends small writes at once (no waiting for the peer's acknowledgement of
    // the one before), as a client that answers and asks in a row needs.
    void sendWithoutDelay() { socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1); }

private:
    bool fill(qsizetype bytes, int timeoutMs);
    // Whether a whole frame has come within the time (kept in buffer_).
    bool frameWithin(int timeoutMs);
    std::optional<WireReply> takeFrame();
    bool closedWithin(int timeoutMs);
    // Waits while the server works (or a few seconds for a server with no
    // process of its own) until the condition on the ports holds.
    bool awaitServerSide(const std::function<bool(quint16 serverPort, quint16 ownPort)> &holds) const;

    QTcpSocket socket_;
    QByteArray buffer_;
    QString versionTag_;
    QString password_;
    WorkingProcess server_;
    // The connection's ports, kept past its close.
    quint16 serverPort_ = 0;
    quint16 ownPort_ = 0;
};

} // namespace cc::test
