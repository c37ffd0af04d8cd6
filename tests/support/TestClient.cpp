/*
 * Speaks the framed protocol over one blocking socket: requests are padded, framed and written out
 * at once, and incoming bytes gather in one buffer from which whole frames are taken. Reads and
 * waits for a close come in two kinds, one bounded by a time and one that lasts while a known
 * server process works. The checks of the server's side find the connection by its two port
 * numbers, noted at connect time, so they also work after this client has closed.
 */
#include "support/TestClient.h"

#include "platform/text/Cp1252.h"
#include "support/PeerReads.h"

#include <QDeadlineTimer>
#include <QThread>

#include <optional>

#include <sys/socket.h>

namespace cc::test {

namespace {

// Cuts or pads to `width` characters, which the one-byte encoding turns into as many bytes; the
// fixed widths let the fields follow each other without separators.
QByteArray padded(const QString &text, int width)
{
    return cc::text::toCp1252(text.left(width).leftJustified(width, QLatin1Char(' ')));
}

// The length a frame's 10-byte header gives; nothing when it is no length.
std::optional<qsizetype> frameLength(const QByteArray &buffer)
{
    bool ok = false;
    // The header is a number with spaces around it, so " 43       " gives 43.
    const qsizetype length = buffer.left(10).trimmed().toLongLong(&ok);
    return ok && length >= 0 ? std::optional<qsizetype>(length) : std::nullopt;
}

} // namespace

TestClient::TestClient(quint16 port, QString versionTag, QString password, WorkingProcess server)
    : versionTag_(std::move(versionTag))
    , password_(std::move(password))
    , server_(server)
{
    socket_.connectToHost(QStringLiteral("127.0.0.1"), port);
    socket_.waitForConnected(3000);
    // Noted now because the socket forgets its ports when it disconnects.
    serverPort_ = socket_.peerPort();
    ownPort_ = socket_.localPort();
}

QByteArray TestClient::frameOf(const QByteArray &body)
{
    // A body of 43 bytes gets the header " 43" followed by 7 spaces.
    return (QByteArray(" ") + QByteArray::number(body.size())).leftJustified(10, ' ') + body;
}

QByteArray TestClient::requestFrame(const QString &text) const
{
    return frameOf(padded(versionTag_, 20) + padded(password_, 20) + cc::text::toCp1252(text));
}

void TestClient::sendRaw(const QByteArray &bytes)
{
    socket_.write(bytes);
    // No event loop runs here, so the write is pushed out by waiting for it.
    socket_.waitForBytesWritten(3000);
}

bool TestClient::serverHasRead()
{
    return server_.known() ? peerHasRead(socket_, server_) : peerHasRead(socket_);
}

// Gathers until the buffer holds `bytes` in total, counting what earlier reads left there. On a
// timeout the part that came is kept, so a later read can complete the frame.
bool TestClient::fill(qsizetype bytes, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (buffer_.size() < bytes) {
        // Bytes the socket already holds are looked for first, since the wait reports only new
        // arrivals.
        if (socket_.bytesAvailable() == 0 && !socket_.waitForReadyRead(int(deadline.remainingTime())))
            return false;
        buffer_ += socket_.readAll();
        if (deadline.hasExpired() && buffer_.size() < bytes)
            return false;
    }
    return true;
}

bool TestClient::frameWithin(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    if (!fill(10, timeoutMs))
        return false;
    // A header that is no length is taken (and refused) at once.
    const std::optional<qsizetype> length = frameLength(buffer_);
    // The header and the body share one time limit, with at least 1 ms left for the body. A header
    // of 43 asks for 53 bytes in the buffer.
    return !length || fill(10 + *length, int(std::max<qint64>(deadline.remainingTime(), 1)));
}

// Expects a whole frame in the buffer, as frameWithin() establishes. A header that is no length
// gives nothing and stays in the buffer.
std::optional<WireReply> TestClient::takeFrame()
{
    const std::optional<qsizetype> framed = frameLength(buffer_);
    if (!framed)
        return std::nullopt;
    const qsizetype length = *framed;

    WireReply reply;
    reply.raw = buffer_.left(10 + length);
    // Whatever follows the frame stays for the next read.
    buffer_.remove(0, 10 + length);
    const QString body = cc::text::fromCp1252(reply.raw.mid(10));
    // A refusal comes without a version tag, so cutting off 20 characters would lose its text.
    if (body == QLatin1String("Wrong Version !") || body == QLatin1String("Invalid Password !")) {
        reply.refusal = true;
        reply.text = body;
    } else {
        reply.versionTag = body.left(20);
        reply.text = body.mid(20);
    }
    return reply;
}

std::optional<WireReply> TestClient::read(int timeoutMs)
{
    if (!frameWithin(timeoutMs))
        return std::nullopt;
    return takeFrame();
}

std::optional<WireReply> TestClient::read(Idling idling)
{
    if (!server_.known())
        return read(kAnswerWithinMs);
    // A connection the server has closed brings no more frame.
    const auto settled
        = [this](int ms) { return frameWithin(ms) || socket_.state() == QAbstractSocket::UnconnectedState; };
    // The wait also ends on a close, so the second look tells whether a frame is there; one that
    // arrived just before the close is still returned. With 0 ms it does not wait for a frame
    // already buffered.
    if (!whileItWorksWaiting(server_, settled, idling) || !frameWithin(0))
        return std::nullopt;
    return takeFrame();
}

QString TestClient::readText(int timeoutMs)
{
    const auto reply = read(timeoutMs);
    // An empty text can mean an empty reply as well as none; read() tells them apart.
    return reply ? reply->text : QString();
}

QString TestClient::readText(Idling idling)
{
    const auto reply = read(idling);
    return reply ? reply->text : QString();
}

bool TestClient::quietFor(int ms)
{
    // Bytes that came earlier and were not taken also count as noise, even part of a frame.
    if (!buffer_.isEmpty() || socket_.bytesAvailable() > 0)
        return false;
    return !socket_.waitForReadyRead(ms);
}

bool TestClient::closedWithin(int timeoutMs)
{
    if (socket_.state() == QAbstractSocket::UnconnectedState)
        return true;
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // Reading drains what is still on its way; a closed peer ends the wait.
        if (socket_.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1))))
            buffer_ += socket_.readAll();
        if (socket_.state() == QAbstractSocket::UnconnectedState)
            return true;
    }
    return socket_.state() == QAbstractSocket::UnconnectedState;
}

bool TestClient::waitForClosed(int timeoutMs)
{
    return closedWithin(timeoutMs);
}

bool TestClient::waitForClosed(Idling idling)
{
    if (!server_.known())
        return closedWithin(kAnswerWithinMs);
    return whileItWorksWaiting(
        server_, [this](int ms) { return closedWithin(ms); }, idling);
}

void TestClient::close()
{
    socket_.disconnectFromHost();
    // Disconnecting may finish at once, and Qt warns about waiting on a socket that is already
    // unconnected.
    if (socket_.state() != QAbstractSocket::UnconnectedState)
        socket_.waitForDisconnected(1000);
}

bool TestClient::awaitServerSide(const std::function<bool(quint16, quint16)> &holds) const
{
    const auto arrived = [&] { return holds(serverPort_, ownPort_); };
    if (server_.known())
        return whileItWorks(server_, arrived, {}, 1);
    const QDeadlineTimer deadline(kAnswerWithinMs);
    while (!arrived() && !deadline.hasExpired())
        QThread::msleep(1);
    // Asked once more, so that a condition met during the last sleep still counts.
    return arrived();
}

bool TestClient::closeReachingServer()
{
    close();
    // Asks about the server's socket by the stored ports, since this client's own socket is gone
    // by now.
    return awaitServerSide(socketHasPeersClose);
}

std::optional<qint64> TestClient::unreadAtServer() const
{
    return unreadBytesAt(serverPort_, ownPort_);
}

bool TestClient::endSendingReachingServer()
{
    const QDeadlineTimer deadline(kAnswerWithinMs);
    // The shutdown below acts on the descriptor and knows nothing of Qt's write buffer: bytes
    // still in it could no longer be sent.
    while (socket_.bytesToWrite() > 0 && socket_.waitForBytesWritten(int(std::max<qint64>(deadline.remainingTime(), 1))))
        ;
    // Only the sending direction ends, so replies can still be read.
    if (socket_.bytesToWrite() > 0 || ::shutdown(int(socket_.socketDescriptor()), SHUT_WR) != 0)
        return false;
    return awaitServerSide(socketHasPeersClose);
}

bool TestClient::serverHasClosed()
{
    return awaitServerSide(socketHasClosed);
}

} // namespace cc::test
