#include "net/Connection.h"

#include "net/Delivery.h"
#include "net/TurnQueue.h"
#include "platform/os/LogLimiter.h"

#include <QDebug>

#include <algorithm>
#include <atomic>
#include <utility>

namespace cc::net {

namespace {
std::atomic<quint64> g_nextId{1};

// Reads one turn takes at most, while they fill a read (a large frame).
constexpr int kReadsPerTurn = 4;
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
    // Its acknowledgement may wait in the line already (behind requests the
    // peer sent after it, or before the message it acknowledges had left).
    if (connection_.awaitAcknowledgement(flag_)) {
        value_ = connection_.flag(flag_);
        if (value_ != FlagValue::Waiting)
            return true;
    }
    if (connection_.isClosed() || connection_.waitsInVain(flag_)) {
        value_ = FlagValue::Closed;
        return true;
    }
    return false;
}

void FlagAwaiter::await_suspend(std::coroutine_handle<> handle)
{
    handle_ = handle;
    connection_.addWaiter(*this);
    // A wait for an acknowledgement reads on for it, whatever else waits,
    // unless the line is full without it.
    if (flag_ != WaitFlag::Send && !connection_.isClosed() && !connection_.closeIfPastLookAhead()
        && !connection_.queued_)
        connection_.applyReading();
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
        if (keepWakes_)
            woken_.push_back(handle); // resumed later in the same turn (takeTurn)
        else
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

void Connection::enterSender(Delivery &sender)
{
    if (std::find(senders_.begin(), senders_.end(), &sender) == senders_.end())
        senders_.push_back(&sender);
}

void Connection::leaveSender(Delivery &sender)
{
    std::erase(senders_, &sender);
}

void Connection::beginRequest()
{
    ++underWay_;
}

void Connection::endRequest()
{
    if (underWay_ > 0)
        --underWay_;
    // Inside a turn, the turn hands on the next (a request that ended without
    // a wait); otherwise the next comes in a turn of its own, never inside the
    // end of the one before.
    if (underWay_ > 0 || inTurn_ || closed_ || !stream_)
        return;
    if (line_.empty() && !holdsReadAhead() && !inputEnded() && !inputDone_)
        applyReading(); // nothing waits: reading on, as the limit allows
    else
        requestTurn();
}

bool Connection::limitReached() const
{
    return setup_.maxPendingReplies > 0 && line_.size() + underWay_ >= setup_.maxPendingReplies;
}

bool Connection::wantsRequests() const
{
    return line_.size() < kMessagesPerTurn && !limitReached();
}

bool Connection::awaitsAcknowledgementNotInLine() const
{
    for (std::size_t i = 0; i < kWaitFlagCount; ++i) {
        const auto flag = static_cast<WaitFlag>(i);
        if (flag != WaitFlag::Send && waiters_[i] && flags_[i] == FlagValue::Waiting && !lineHoldsAcknowledgement(flag))
            return true;
    }
    return false;
}

bool Connection::wantsAcknowledgement() const
{
    return line_.bytes() <= setup_.acknowledgementLookAhead && awaitsAcknowledgementNotInLine();
}

bool Connection::awaited(WaitFlag flag) const
{
    const std::size_t i = flagIndex(flag);
    return flag != WaitFlag::Send && waiters_[i] && flags_[i] == FlagValue::Waiting;
}

qsizetype Connection::bytesBeforeAcknowledgement(WaitFlag flag) const
{
    auto &line = const_cast<MessageLine &>(line_); // reads each message's kind once
    return line.bytesBeforeAcknowledgement(flag, kinds_);
}

std::optional<WaitFlag> Connection::flagPastLookAhead() const
{
    if (line_.bytes() <= setup_.acknowledgementLookAhead)
        return std::nullopt; // the usual case, at no cost
    for (std::size_t i = 0; i < kWaitFlagCount; ++i) {
        const auto flag = static_cast<WaitFlag>(i);
        if (awaited(flag) && bytesBeforeAcknowledgement(flag) > setup_.acknowledgementLookAhead)
            return flag;
    }
    return std::nullopt;
}

bool Connection::closeIfPastLookAhead()
{
    const std::optional<WaitFlag> flag = flagPastLookAhead();
    return flag && closeIfPastLookAhead(*flag);
}

bool Connection::closeIfPastLookAhead(WaitFlag flag)
{
    if (closed_ || line_.bytes() <= setup_.acknowledgementLookAhead)
        return false;
    const qsizetype before = bytesBeforeAcknowledgement(flag);
    if (before <= setup_.acknowledgementLookAhead)
        return false;
    // The peer sent more than the look-ahead before the acknowledgement: the
    // connection holds no more than that of what waits behind its message in
    // flight, and sending the message again would not help. It closes at
    // once, before anything more is sent on it: not even the message that
    // taking an acknowledgement that did come would let go.
    const QString held = lineHoldsAcknowledgement(flag)
                             ? QStringLiteral("its message waited for an acknowledgement behind %1 bytes of messages")
                             : QStringLiteral("its message waited for an acknowledgement, and %1 bytes of messages came "
                                              "without it");
    cc::os::logLimited("look-ahead", QStringLiteral("%1 connection %2: %3, more than a connection holds ([Net] "
                                                    "AcknowledgementLookAheadKB=%4), closed")
                                         .arg(QLatin1String(familyName(family())))
                                         .arg(slot())
                                         .arg(held.arg(before))
                                         .arg(setup_.acknowledgementLookAhead / 1024));
    close(Closure::ByServer);
    return true;
}

bool Connection::peerSendsNoMore() const
{
    return stream_ && stream_->inputEnded() && stream_->bytesAvailable() == 0;
}

bool Connection::peerHasLeft()
{
    // (A record without a stream has no peer to leave.)
    if (closed_ || !stream_)
        return closed_;
    const bool seenBefore = stream_->inputEnded();
    if (!stream_->looksForPeerEnd())
        return false;
    // An end found here is the stream's own record from now on. With nothing
    // unread ahead of it, it is taken as if a read had found it, and the
    // connection goes on from it as ever: the end of the request under way
    // asks for the turn that ends the input; with none, a turn is asked for
    // now (the stream announces nothing more). Behind bytes not read yet,
    // nothing changes in the reading: they are read and handed on in the
    // connection's turns (the network still announces them), and the read
    // that meets the end ends the input.
    if (!seenBefore && stream_->inputEnded() && underWay_ == 0 && !inTurn_)
        requestTurn();
    return true;
}

bool Connection::lineHoldsAcknowledgement(WaitFlag flag) const
{
    auto &line = const_cast<MessageLine &>(line_); // reads each message's kind once
    return line.holdsAcknowledgement(flag, kinds_);
}

bool Connection::waitsInVain(WaitFlag flag) const
{
    if (flag == WaitFlag::Send)
        return false;
    if (inputDone_)
        return true;
    return peerSendsNoMore() && !lineHoldsAcknowledgement(flag);
}

bool Connection::shouldRead() const
{
    // At the end nothing more is read (but for the little read ahead).
    if (queued_ || closed_ || !stream_ || inputEnded() || TurnQueue::endUnderWay())
        return false;
    return (line_.empty() && !limitReached()) || wantsAcknowledgement();
}

void Connection::applyReading()
{
    const bool reading = shouldRead();
    if (stream_)
        stream_->setReading(reading);
    if (!reading)
        partialFrame_.disarm(); // the peer's frame waits on this side now
    // What the stream read ahead while this side held back is not announced
    // again: a turn takes it, when it is wanted.
    if (holdsReadAhead() && !queued_ && !closed_ && (reading || wantsAcknowledgement()))
        requestTurn();
}

void Connection::onReadyRead()
{
    // Nothing of it waits (it would be queued, not reading): its turn is now.
    if (!queued_ && !closed_)
        serveTurn(true);
}

void Connection::requestTurn()
{
    if (queued_ || closed_ || !stream_)
        return;
    queued_ = true;
    applyReading(); // the turn reads: nothing more announced meanwhile
    TurnQueue::ofThisThread().enqueue(shared_from_this());
}

void Connection::serveTurn(bool arrival)
{
    queued_ = false;
    const ConnectionPtr self = shared_from_this(); // a request handed on may end the connection
    inTurn_ = true;
    const bool more = takeTurn(arrival);
    inTurn_ = false;
    if (more)
        requestTurn();
    else if (!closed_)
        applyReading();
}

bool Connection::awaitAcknowledgement(WaitFlag flag)
{
    if (flag == WaitFlag::Send || closed_ || closeIfPastLookAhead(flag))
        return false;
    const std::optional<QByteArray> acknowledgement = line_.takeAcknowledgement(flag, kinds_);
    if (!acknowledgement)
        return false;
    handOutOfTurn(*acknowledgement);
    return true;
}

void Connection::handOutOfTurn(const QByteArray &message)
{
    if (sink_) {
        const MessageSink sink = sink_; // the owner may drop its sink while one runs
        sink(shared_from_this(), message, Handing::OutOfTurn);
    }
}

void Connection::offerAcknowledgements()
{
    // An acknowledgement behind more than the look-ahead is not taken: its
    // connection closes before anything more is sent on it.
    if (closeIfPastLookAhead())
        return;
    for (std::size_t i = 0; i < kWaitFlagCount && !closed_; ++i) {
        const auto flag = static_cast<WaitFlag>(i);
        if (flag == WaitFlag::Send || !waiters_[i] || flags_[i] != FlagValue::Waiting)
            continue;
        if (!awaitAcknowledgement(flag) && waitsInVain(flag))
            setFlag(flag, FlagValue::Closed); // the peer can no longer acknowledge
    }
    closeIfPastLookAhead();
}

void Connection::takeInArrivals()
{
    if (closed_ || !stream_ || TurnQueue::endUnderWay())
        return;
    const ConnectionPtr self = shared_from_this();
    // All that has arrived, while an acknowledgement is wanted, up to the
    // look-ahead's worth of reads: bytes that make no message (dropped as they
    // come) never fill the line, and a peer sending them without end must not
    // hold the thread.
    readSome(int(setup_.acknowledgementLookAhead / ByteStream::kReadChunk) + 1);
    offerAcknowledgements();
    if (!queued_ && !closed_)
        applyReading();
}

// Every turn ends in one of these states, so that a connection that holds
// whole requests, bytes read ahead, or its peer's end always has a turn
// coming or reads on:
// - closed, or the program's end under way (nothing more is served);
// - queued: a turn is asked for (what is whole or held waits for it);
// - a request under way: its end asks for the turn that hands on the next
//   (endRequest), and while it waits for an acknowledgement that is not in
//   the line, the stream reads on for it (or the line holds the look-ahead's
//   worth, and the request's watchdog takes in what comes);
// - input done: the last request to end, or the last byte written, asks
//   for the turn that closes it (endRequest, onBytesWritten), bounded by
//   the give-up time;
// - reading: nothing whole, nothing held, the peer's end not yet seen, and
//   the stream reads on, so that what comes next, or the peer's end, is
//   announced.
// The peer's end is known in one place, the stream (inputEnded() once all
// it sent before is read, peerEndArrived() as soon as it is seen, read or
// not); every turn looks at it there, also when the stream saw it while
// reading ahead.
// turnStateHolds() checks this for the tests.
bool Connection::takeTurn(bool arrival)
{
    // Once the end is under way, what waits stays as it is (and unread behind it).
    if (closed_ || TurnQueue::endUnderWay())
        return false;
    if (inputDone_) {
        finishIfDone();
        return false;
    }
    // The turn of bytes that arrived while nothing waited reads once: a client
    // that asks a few things at a time sent no more, and is answered at once.
    // More than a turn's requests, or a full read (a large frame, or bytes
    // that are no frame), is a backlog: it waits for its turns behind the
    // others' (nothing of it is handed on ahead of them now), and however many
    // connections press at once, the loop soon gets to its other sockets.
    const bool moreMayWait = readSome(arrival ? 1 : kReadsPerTurn);
    // The waits that these acknowledgements end go on in this turn, once all
    // are taken: a request that ends so lets the next go below, and the next
    // reaches its write step before the group commit of this turn of the loop.
    keepWakes_ = true;
    offerAcknowledgements();
    keepWakes_ = false;
    for (const std::coroutine_handle<> handle : std::exchange(woken_, {}))
        handle.resume();
    if (closed_)
        return false;
    if (arrival && underWay_ == 0 && (moreMayWait || line_.size() > kMessagesPerTurn))
        return true;
    handOn();
    if (closed_)
        return false;
    if (underWay_ > 0)
        return false; // its end asks for the next turn
    if (!line_.empty())
        return true; // the rest in the next turn, after the other connections'
    // What the stream read ahead while this side held back is not announced.
    if (holdsReadAhead() && wantsRequests())
        return true;
    if (inputEnded() && !holdsReadAhead()) {
        endInput();
        return false;
    }
    watchPartialFrame(false);
    return false;
}

bool Connection::turnStateHolds() const
{
    if (closed_ || !stream_ || TurnQueue::endUnderWay() || queued_)
        return true;
    if (inputDone_)
        return underWay_ > 0 || stream_->bytesToWrite() > 0 || lastReplies_.isArmed();
    if (underWay_ > 0)
        return !wantsAcknowledgement() || (stream_->isReading() && !holdsReadAhead());
    return line_.empty() && !holdsReadAhead() && !stream_->inputEnded() && stream_->isReading();
}

bool Connection::readSome(int reads)
{
    bool arrivedNow = false;
    bool moreMayWait = false;
    // Past the look-ahead nothing more is read: the line holds at most the
    // look-ahead and one read.
    for (int read = 0; read < reads && stream_ && !closed_ && (wantsRequests() || wantsAcknowledgement()) && !flagPastLookAhead();
         ++read) {
        const QByteArray chunk = stream_->readAvailable();
        moreMayWait = false;
        if (chunk.isEmpty())
            break;
        arrivedNow = true;
        const qsizetype lineBefore = line_.size();
        reassembler_.append(chunk);
        watchPartialFrame(line_.size() > lineBefore);
        // Less than a whole read is all there was: the network tells when more comes.
        moreMayWait = chunk.size() >= ByteStream::kReadChunk && !stream_->inputEnded();
        if (!moreMayWait)
            break;
    }
    if (arrivedNow) {
        Q_EMIT arrived();
    }
    return moreMayWait;
}

void Connection::handOn()
{
    if (line_.empty())
        return;
    if (!sink_) {
        // No one to hand them to: they go, as they would have with no reader.
        while (!line_.empty())
            line_.takeFirst();
        return;
    }
    const ConnectionPtr self = shared_from_this();
    const MessageSink sink = sink_; // the owner may drop its sink while one runs
    for (int handed = 0; handed < kMessagesPerTurn && !line_.empty() && !closed_ && sink_;) {
        if (underWay_ > 0) {
            // A follow-up of the request under way is answered by that request.
            const std::optional<QByteArray> followUp = line_.takeFollowUpOfRequestUnderWay(*this, kinds_);
            if (!followUp)
                break;
            sink(self, *followUp, Handing::OutOfTurn);
            continue;
        }
        // A request that waits leaves the rest of the line waiting for its
        // end; one that ended at once lets the next go in this turn.
        sink(self, line_.takeFirst(), Handing::InTurn);
        ++handed;
    }
}

void Connection::endInput()
{
    inputDone_ = true;
    // What was begun of a further request never comes whole.
    reassembler_.dropPending();
    partialFrame_.disarm();
    // Nothing the peer could send is still to come: a wait for its
    // acknowledgement ends as if the connection had closed (those begun later
    // end at once, FlagAwaiter). Its reply was written all the same.
    for (std::size_t i = 0; i < kWaitFlagCount; ++i) {
        const auto flag = static_cast<WaitFlag>(i);
        if (waitsInVain(flag) && flags_[i] == FlagValue::Waiting)
            setFlag(flag, FlagValue::Closed);
    }
    lastReplies_.armIn(setup_.giveUpAfter.count());
    finishIfDone();
}

void Connection::finishIfDone()
{
    if (closed_ || underWay_ > 0 || (stream_ && stream_->bytesToWrite() > 0))
        return;
    close(Closure::ByPeer);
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
    // Not while this side holds the peer back: the rest may wait in the network.
    if (closed_ || queued_ || !shouldRead())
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
        // What every sender wrote has left: their watchdogs count from now.
        const std::vector<Delivery *> senders = senders_;
        for (Delivery *sender : senders)
            sender->hasLeft();
        Q_EMIT sendCompleted();
        if (inputDone_ && underWay_ == 0)
            requestTurn(); // what was written has left: the connection may close
    }
}

void Connection::markClosed(Closure how)
{
    if (closed_)
        return;
    closed_ = true;
    partialFrame_.disarm();
    lastReplies_.disarm();
    reassembler_.clear();
    line_.clear();
    for (std::size_t i = 0; i < kWaitFlagCount; ++i)
        setFlag(static_cast<WaitFlag>(i), FlagValue::Closed);
    Q_EMIT closed(how);
}

} // namespace cc::net
