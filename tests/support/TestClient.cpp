#include "support/TestClient.h"

#include "platform/text/Cp1252.h"

#include <QDeadlineTimer>

namespace cc::test {

namespace {

QByteArray padded(const QString &text, int width)
{
    return cc::text::toCp1252(text.left(width).leftJustified(width, QLatin1Char(' ')));
}

} // namespace

TestClient::TestClient(quint16 port, QString versionTag, QString password)
    : m_versionTag(std::move(versionTag))
    , m_password(std::move(password))
{
    m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    m_socket.waitForConnected(3000);
}

QByteArray TestClient::frameOf(const QByteArray &body)
{
    return (QByteArray(" ") + QByteArray::number(body.size())).leftJustified(10, ' ') + body;
}

QByteArray TestClient::requestFrame(const QString &text) const
{
    return frameOf(padded(m_versionTag, 20) + padded(m_password, 20) + cc::text::toCp1252(text));
}

void TestClient::sendRaw(const QByteArray &bytes)
{
    m_socket.write(bytes);
    m_socket.waitForBytesWritten(3000);
}

bool TestClient::fill(qsizetype bytes, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (m_buffer.size() < bytes) {
        if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
        m_buffer += m_socket.readAll();
        if (deadline.hasExpired() && m_buffer.size() < bytes)
            return false;
    }
    return true;
}

std::optional<WireReply> TestClient::read(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    if (!fill(10, timeoutMs))
        return std::nullopt;
    bool ok = false;
    const qsizetype length = m_buffer.left(10).trimmed().toLongLong(&ok);
    if (!ok || length < 0)
        return std::nullopt;
    if (!fill(10 + length, int(std::max<qint64>(deadline.remainingTime(), 1))))
        return std::nullopt;

    WireReply reply;
    reply.raw = m_buffer.left(10 + length);
    m_buffer.remove(0, 10 + length);
    const QString body = cc::text::fromCp1252(reply.raw.mid(10));
    if (body == QLatin1String("Wrong Version !") || body == QLatin1String("Invalid Password !")) {
        reply.refusal = true;
        reply.text = body;
    } else {
        reply.versionTag = body.left(20);
        reply.text = body.mid(20);
    }
    return reply;
}

QString TestClient::readText(int timeoutMs)
{
    const auto reply = read(timeoutMs);
    return reply ? reply->text : QString();
}

bool TestClient::quietFor(int ms)
{
    if (!m_buffer.isEmpty() || m_socket.bytesAvailable() > 0)
        return false;
    return !m_socket.waitForReadyRead(ms);
}

bool TestClient::waitForClosed(int timeoutMs)
{
    if (m_socket.state() == QAbstractSocket::UnconnectedState)
        return true;
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // Reading drains what is still on its way; a closed peer ends the wait.
        if (m_socket.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1))))
            m_buffer += m_socket.readAll();
        if (m_socket.state() == QAbstractSocket::UnconnectedState)
            return true;
    }
    return m_socket.state() == QAbstractSocket::UnconnectedState;
}

void TestClient::close()
{
    m_socket.disconnectFromHost();
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        m_socket.waitForDisconnected(1000);
}

} // namespace cc::test
