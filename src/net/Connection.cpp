#include "net/Connection.h"

#include "platform/os/LogLimiter.h"

#include <QDebug>
#include <QTcpSocket>

#include <algorithm>
#include <atomic>

namespace cc::net {

namespace {
std::atomic<quint64> g_nextId{1};

// What Qt buffers of a socket before it leaves the rest in the network: enough for
// many whole frames, little enough that a peer that is not read is held back.
constexpr qint64 kReadBufferBytes = 64 * 1024;
} // namespace

FlagAwaiter::~FlagAwaiter()
{
    if (registered_)
        connection_.removeWaiter(*this);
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
    connection_.addWaiter(*this);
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
    socket->setReadBufferSize(kReadBufferBytes);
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

void Connection::addWaiter(FlagAwaiter &waiter)
{
    FlagAwaiter *&head = waiters_[flagIndex(waiter.flag_)];
    waiter.previous_ = nullptr;
    waiter.next_ = head;
    if (head)
        head->previous_ = &waiter;
    head = &waiter;
    waiter.registered_ = true;
}

void Connection::removeWaiter(FlagAwaiter &waiter)
{
    if (waiter.previous_)
        waiter.previous_->next_ = waiter.next_;
    else
        waiters_[flagIndex(waiter.flag_)] = waiter.next_;
    if (waiter.next_)
        waiter.next_->previous_ = waiter.previous_;
    waiter.previous_ = waiter.next_ = nullptr;
    waiter.registered_ = false;
}

std::size_t Connection::waiterCount(WaitFlag flag) const
{
    std::size_t count = 0;
    for (const FlagAwaiter *w = waiters_[flagIndex(flag)]; w; w = w->next_)
        ++count;
    return count;
}

void Connection::wake(WaitFlag flag, int value)
{
    FlagAwaiter *waiter = std::exchange(waiters_[flagIndex(flag)], nullptr);
    while (waiter) {
        FlagAwaiter *const next = waiter->next_;
        waiter->previous_ = waiter->next_ = nullptr;
        waiter->registered_ = false;
        waiter->value_ = value;
        const std::coroutine_handle<> handle = waiter->handle_;
        QMetaObject::invokeMethod(this, [handle] { handle.resume(); }, Qt::QueuedConnection);
        waiter = next;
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
    // Out at once rather than on the next turn of the event loop; what the network
    // does not take now follows as it drains (bytesWritten then reports the end).
    socket_->flush();
    if (closed_ || !socket_)
        return false; // the flush met an error that ended the connection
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
    if (closed_)
        return;
    cc::os::logLimited("given up", QStringLiteral("%1 connection %2: no acknowledgement and no close within %3 s, given up")
                                       .arg(QLatin1String(familyName(family())))
                                       .arg(slot())
                                       .arg(giveUpAfter().count() / 1000.0));
    close(Closure::GivenUp);
}

void Connection::beginRequest()
{
    ++underWay_;
    if (setup_.maxPendingReplies > 0 && underWay_ > setup_.maxPendingReplies && !paused_) {
        paused_ = true;
        partialFrame_.disarm(); // the peer's frame waits on this side now
    }
}

void Connection::endRequest()
{
    if (underWay_ > 0)
        --underWay_;
    if (paused_ && underWay_ <= setup_.maxPendingReplies / 2) {
        paused_ = false;
        if (!closed_)
            QMetaObject::invokeMethod(this, &Connection::resumeReading, Qt::QueuedConnection);
    }
}

void Connection::resumeReading()
{
    if (closed_ || paused_)
        return;
    deliverHeld();
    if (!paused_ && !closed_ && socket_ && socket_->bytesAvailable() > 0)
        onReadyRead();
    else if (!paused_)
        watchPartialFrame(false);
}

void Connection::onReadyRead()
{
    if (closed_ || !socket_ || paused_)
        return; // paused: what arrived stays in the socket until the replies drain
    const QByteArray chunk = socket_->readAll();
    if (chunk.isEmpty())
        return;
    Q_EMIT arrived();
    const QList<QByteArray> messages = reassembler_.feed(chunk);
    watchPartialFrame(!messages.isEmpty());
    if (messages.isEmpty() || !sink_)
        return;
    held_.insert(held_.end(), messages.begin(), messages.end());
    deliverHeld();
}

void Connection::deliverHeld()
{
    if (held_.empty() || !sink_)
        return;
    const ConnectionPtr self = shared_from_this();
    const MessageSink sink = sink_; // the owner may drop its sink while one runs
    while (!held_.empty() && !paused_ && !closed_ && sink_) {
        const QByteArray message = std::move(held_.front());
        held_.pop_front();
        sink(self, message);
    }
}

void Connection::watchPartialFrame(bool messagesCompleted)
{
    if (setup_.partialFrameLimit <= std::chrono::milliseconds::zero() || reassembler_.pendingSize() == 0) {
        partialFrame_.disarm();
        return;
    }
    // A frame begun after whole ones gets its own limit.
    if (messagesCompleted || !partialFrame_.isArmed())
        partialFrame_.armIn(setup_.partialFrameLimit.count());
}

void Connection::onPartialFrameLimit()
{
    if (closed_ || paused_)
        return;
    cc::os::logLimited("partial frame", QStringLiteral("%1 connection %2: a frame begun was not completed within %3 s, closed")
                                            .arg(QLatin1String(familyName(family())))
                                            .arg(slot())
                                            .arg(setup_.partialFrameLimit.count() / 1000.0));
    close(Closure::PartialFrame);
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
    partialFrame_.disarm();
    held_.clear();
    for (std::size_t i = 0; i < kWaitFlagCount; ++i)
        setFlag(static_cast<WaitFlag>(i), FlagValue::Closed);
    Q_EMIT closed(how);
}

} // namespace cc::net
