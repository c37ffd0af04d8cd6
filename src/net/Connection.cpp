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
    if (registered_) {
        auto &waiters = connection_.waiters_;
        waiters.erase(std::remove(waiters.begin(), waiters.end(), this), waiters.end());
    }
}

bool FlagAwaiter::await_ready()
{
    value_ = connection_.flag(flag_);
    if (value_ != FlagValue::Waiting)
        return true;
    if (connection_.isClosed()) {
        value_ = FlagValue::Closed;
        return true;
    }
    return false;
}

void FlagAwaiter::await_suspend(std::coroutine_handle<> handle)
{
    handle_ = handle;
    registered_ = true;
    connection_.waiters_.push_back(this);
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
    : setup_(std::move(setup))
    , id_(g_nextId++)
    , socket_(socket)
    , reassembler_(setup_.pendingLimit, setup_.codec.versionTag().toLatin1())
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
        if (socket_)
            socket_->abort();
    });
}

Connection::~Connection()
{
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
    }
}

void Connection::setFlag(WaitFlag flag, int value)
{
    flags_[flagIndex(flag)] = value;
    if (value != FlagValue::Waiting)
        wake(flag, value);
}

void Connection::timeOut(WaitFlag flag, int value)
{
    if (flags_[flagIndex(flag)] == FlagValue::Waiting)
        setFlag(flag, value);
}

void Connection::wake(WaitFlag flag, int value)
{
    std::vector<FlagAwaiter *> woken;
    for (auto it = waiters_.begin(); it != waiters_.end();) {
        if ((*it)->flag_ == flag) {
            woken.push_back(*it);
            it = waiters_.erase(it);
        } else {
            ++it;
        }
    }
    for (FlagAwaiter *waiter : woken) {
        waiter->value_ = value;
        waiter->registered_ = false;
        const std::coroutine_handle<> handle = waiter->handle_;
        QMetaObject::invokeMethod(this, [handle] { handle.resume(); }, Qt::QueuedConnection);
    }
}

QByteArray Connection::frame(QStringView text) const
{
    if (setup_.requestPassword)
        return setup_.codec.BuildRequestFrame(text, *setup_.requestPassword);
    return setup_.codec.BuildReplyFrame(text);
}

bool Connection::write(const QByteArray &frame)
{
    if (!isOpen() || socket_->state() != QAbstractSocket::ConnectedState)
        return false;
    if (socket_->write(frame) != frame.size())
        return false;
    bytesRemaining = socket_->bytesToWrite();
    return true;
}

void Connection::close(Closure how)
{
    if (closed_)
        return;
    markClosed(how);
    if (socket_)
        socket_->abort();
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
    if (closed_ || !socket_)
        return;
    const QByteArray chunk = socket_->readAll();
    if (chunk.isEmpty())
        return;
    Q_EMIT arrived();
    const QList<QByteArray> messages = reassembler_.feed(chunk);
    if (messages.isEmpty() || !sink_)
        return;
    const ConnectionPtr self = shared_from_this();
    const MessageSink sink = sink_; // the owner may drop its sink while one runs
    for (const QByteArray &message : messages) {
        if (closed_ || !sink_)
            break;
        sink(self, message);
    }
}

void Connection::onBytesWritten()
{
    if (!socket_)
        return;
    bytesRemaining = socket_->bytesToWrite();
    if (bytesRemaining == 0) {
        setFlag(WaitFlag::Send, FlagValue::Done);
        Q_EMIT sendCompleted();
    }
}

void Connection::markClosed(Closure how)
{
    if (closed_)
        return;
    closed_ = true;
    for (std::size_t i = 0; i < kWaitFlagCount; ++i)
        setFlag(static_cast<WaitFlag>(i), FlagValue::Closed);
    Q_EMIT closed(how);
}

} // namespace cc::net
