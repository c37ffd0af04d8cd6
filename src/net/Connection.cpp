#include "net/Connection.h"

#include <QDebug>
#include <QTcpSocket>

#include <algorithm>
#include <atomic>

namespace cc::net {

namespace {
std::atomic<quint64> g_nextId{1};
} // namespace

FlagAwaiter::~FlagAwaiter()
{
    if (m_registered) {
        auto &waiters = m_connection.m_waiters;
        waiters.erase(std::remove(waiters.begin(), waiters.end(), this), waiters.end());
    }
}

bool FlagAwaiter::await_ready()
{
    m_value = m_connection.flag(m_flag);
    if (m_value != FlagValue::Waiting)
        return true;
    if (m_connection.isClosed()) {
        m_value = FlagValue::Closed;
        return true;
    }
    return false;
}

void FlagAwaiter::await_suspend(std::coroutine_handle<> handle)
{
    m_handle = handle;
    m_registered = true;
    m_connection.m_waiters.push_back(this);
}

ConnectionPtr Connection::create(QTcpSocket *socket, Setup setup)
{
    if (!setup.slotState)
        setup.slotState = std::make_shared<Attachments>();
    // Deleted through the event loop: the last reference may go inside one of the
    // socket's own signals.
    return ConnectionPtr(new Connection(socket, std::move(setup)), [](Connection *c) { c->deleteLater(); });
}

Connection::Connection(QTcpSocket *socket, Setup setup)
    : m_setup(std::move(setup))
    , m_id(g_nextId++)
    , m_socket(socket)
    , m_reassembler(m_setup.pendingLimit, m_setup.codec.versionTag().toLatin1())
{
    if (!socket)
        return;
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, &Connection::onReadyRead);
    connect(socket, &QTcpSocket::bytesWritten, this, &Connection::onBytesWritten);
    connect(socket, &QTcpSocket::disconnected, this, [this] { markClosed(Closure::ByPeer); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError)
            return; // the disconnected signal follows
        markClosed(Closure::ByError);
        if (m_socket)
            m_socket->abort();
    });
}

Connection::~Connection()
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

void Connection::setFlag(WaitFlag flag, int value)
{
    m_flags[flagIndex(flag)] = value;
    if (value != FlagValue::Waiting)
        wake(flag, value);
}

void Connection::timeOut(WaitFlag flag, int value)
{
    if (m_flags[flagIndex(flag)] == FlagValue::Waiting)
        setFlag(flag, value);
}

void Connection::wake(WaitFlag flag, int value)
{
    std::vector<FlagAwaiter *> woken;
    for (auto it = m_waiters.begin(); it != m_waiters.end();) {
        if ((*it)->m_flag == flag) {
            woken.push_back(*it);
            it = m_waiters.erase(it);
        } else {
            ++it;
        }
    }
    for (FlagAwaiter *waiter : woken) {
        waiter->m_value = value;
        waiter->m_registered = false;
        const std::coroutine_handle<> handle = waiter->m_handle;
        QMetaObject::invokeMethod(this, [handle] { handle.resume(); }, Qt::QueuedConnection);
    }
}

QByteArray Connection::frame(QStringView text) const
{
    if (m_setup.requestPassword)
        return m_setup.codec.BuildRequestFrame(text, *m_setup.requestPassword);
    return m_setup.codec.BuildReplyFrame(text);
}

bool Connection::write(const QByteArray &frame)
{
    if (!isOpen() || m_socket->state() != QAbstractSocket::ConnectedState)
        return false;
    if (m_socket->write(frame) != frame.size())
        return false;
    bytesRemaining = m_socket->bytesToWrite();
    return true;
}

void Connection::close(Closure how)
{
    if (m_closed)
        return;
    markClosed(how);
    if (m_socket)
        m_socket->abort();
}

void Connection::giveUp()
{
    qWarning().noquote() << QStringLiteral("%1 connection %2: no acknowledgement and no close within %3 s, given up")
                                .arg(QLatin1String(familyName(family())))
                                .arg(slot())
                                .arg(giveUpAfter().count() / 1000.0);
    close(Closure::GivenUp);
}

void Connection::onReadyRead()
{
    if (m_closed || !m_socket)
        return;
    const QByteArray chunk = m_socket->readAll();
    if (chunk.isEmpty())
        return;
    Q_EMIT arrived();
    const QList<QByteArray> messages = m_reassembler.feed(chunk);
    if (messages.isEmpty() || !m_sink)
        return;
    const ConnectionPtr self = shared_from_this();
    const MessageSink sink = m_sink; // the owner may drop its sink while one runs
    for (const QByteArray &message : messages) {
        if (m_closed || !m_sink)
            break;
        sink(self, message);
    }
}

void Connection::onBytesWritten()
{
    if (!m_socket)
        return;
    bytesRemaining = m_socket->bytesToWrite();
    if (bytesRemaining == 0) {
        setFlag(WaitFlag::Send, FlagValue::Done);
        Q_EMIT sendCompleted();
    }
}

void Connection::markClosed(Closure how)
{
    if (m_closed)
        return;
    m_closed = true;
    for (std::size_t i = 0; i < kWaitFlagCount; ++i)
        setFlag(static_cast<WaitFlag>(i), FlagValue::Closed);
    Q_EMIT closed(how);
}

} // namespace cc::net
