#include "net/Connection.h"

#include "platform/os/FreedMemory.h"
#include "platform/os/LogLimiter.h"
#include "platform/os/PostedTurn.h"
#include "platform/os/TerminationSignals.h"

#include <QDebug>

#include <algorithm>
#include <atomic>
#include <utility>

namespace cc::net {

namespace {
std::atomic<quint64> g_nextId{1};

// Once the program's end has begun (or its signal has come), a request not yet
// handed on gets no turn: its client sends it again to the next start.
bool endUnderWay()
{
    return cc::os::programEnding() || cc::os::terminationRequested();
}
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

ConnectionPtr Connection::create(ByteStream *stream, Setup setup)
{
    if (!setup.slotState)
        setup.slotState = std::make_shared<Attachments>();
    // Deleted through the event loop: the last reference may go inside one of the
    // stream's own signals.
    return ConnectionPtr(new Connection(stream, std::move(setup)), [](Connection *c) { c->deleteLater(); });
}

Connection::Connection(ByteStream *stream, Setup setup)
    : setup_(std::move(setup))
    , id_(g_nextId++)
    , stream_(stream)
    , reassembler_(setup_.pendingLimit, setup_.codec.versionTag().toLatin1())
{
    if (!stream)
        return;
    stream->setParent(this);
    connect(stream, &ByteStream::readyRead, this, &Connection::onReadyRead);
    connect(stream, &ByteStream::bytesWritten, this, &Connection::onBytesWritten);
    connect(stream, &ByteStream::ended, this,
            [this](bool byPeer) { markClosed(byPeer ? Closure::ByPeer : Closure::ByError); });
}

Connection::~Connection()
{
    if (stream_) {
        stream_->disconnect(this);
        stream_->abort();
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
    if (!isOpen() || !stream_->isConnected())
        return false;
    if (!stream_->write(frame))
        return false;
    if (closed_ || !stream_)
        return false; // the write met an error that ended the connection
    bytesRemaining = stream_->bytesToWrite();
    return true;
}

void Connection::close(Closure how)
{
    if (closed_)
        return;
    markClosed(how);
    if (stream_)
        stream_->abort();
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
        applyReading();
    }
}

void Connection::endRequest()
{
    if (underWay_ > 0)
        --underWay_;
    if (paused_ && underWay_ <= setup_.maxPendingReplies / 2) {
        paused_ = false;
        applyReading();
        postTurn();
    }
}

void Connection::applyReading()
{
    const bool reading = !paused_ && !holding_;
    if (stream_)
        stream_->setReading(reading);
    if (!reading)
        partialFrame_.disarm(); // the peer's frame waits on this side now
}

void Connection::postTurn()
{
    if (turnPosted_ || closed_)
        return;
    turnPosted_ = true;
    QMetaObject::invokeMethod(this, &Connection::takeTurn, Qt::QueuedConnection);
}

void Connection::takeTurn()
{
    turnPosted_ = false;
    if (closed_ || paused_)
        return;
    if (!held_.empty()) {
        deliverHeld();
        return;
    }
    // Nothing held: what the stream holds, or the network has, is read now
    // (the stream does not announce what it read while this side held back).
    if (stream_ && stream_->bytesAvailable() > 0)
        onReadyRead();
    else
        watchPartialFrame(false);
}

void Connection::onReadyRead()
{
    if (closed_ || !stream_ || paused_ || !held_.empty())
        return; // what arrived stays in the network until this side reads on
    const QByteArray chunk = stream_->readAvailable();
    if (chunk.isEmpty())
        return;
    cc::os::noteClientActivity();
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
    // Once the end is under way, what is held stays held (and unread behind it).
    const bool ending = endUnderWay();
    int handed = 0;
    if (!ending) {
        const ConnectionPtr self = weak_from_this().lock();
        if (!self)
            return;
        const MessageSink sink = sink_; // the owner may drop its sink while one runs
        while (!held_.empty() && !paused_ && !closed_ && sink_ && handed < kMessagesPerTurn) {
            const QByteArray message = std::move(held_.front());
            held_.pop_front();
            sink(self, message);
            ++handed;
        }
    }
    if (closed_)
        return;
    // More held than a turn hands on: the rest waits for the next turn, after
    // the other connections' turns, and the network holds the peer's further
    // requests meanwhile. Once all are handed on, the next turn reads what the
    // stream holds (it does not announce what it read while this side held back).
    const bool holding = !held_.empty();
    const bool heldBack = std::exchange(holding_, holding);
    if (holding != heldBack)
        applyReading();
    if (!ending && ((holding && !paused_) || heldBack))
        postTurn();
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
    if (closed_ || paused_ || holding_)
        return;
    cc::os::logLimited("partial frame", QStringLiteral("%1 connection %2: a frame begun was not completed within %3 s, closed")
                                            .arg(QLatin1String(familyName(family())))
                                            .arg(slot())
                                            .arg(setup_.partialFrameLimit.count() / 1000.0));
    close(Closure::PartialFrame);
}

void Connection::onBytesWritten()
{
    if (!stream_)
        return;
    bytesRemaining = stream_->bytesToWrite();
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
