#include "net/Delivery.h"

#include "net/Frame.h"
#include "net/ResendLog.h"
#include "net/TurnQueue.h"

#include <limits>

namespace cc::net {

Delivery::Delivery(ConnectionPtr connection, WaitFlag flag, std::chrono::milliseconds watchdog,
                   int timeoutValue)
    : connection_(std::move(connection))
    , flag_(flag)
    , interval_(watchdog)
    , timeoutValue_(timeoutValue)
    , giveUp_(connection_->giveUpAfter(), Qt::PreciseTimer)
    , watchdog_(connection_->deadlines(), [this] { onTick(); })
{
}

Delivery::~Delivery()
{
    connection_->leaveSender(*this);
}

bool Delivery::send(const QString &text)
{
    return sendFrame(connection_->frame(text), text);
}

bool Delivery::sendFrame(const QByteArray &frame, const QString &text)
{
    ++sends_;
    connection_->setFlag(flag_, FlagValue::Waiting);
    connection_->lastReply = text;
    text_ = text;
    if (written_ && !left_ && connection_->isOpen()) {
        // Still leaving: it is not in flight yet, and nothing of it is written
        // twice. (A time-out meanwhile counts for a bounded loop's limit.)
        armWatchdog();
        return true;
    }
    written_ = true;
    left_ = false;
    connection_->enterSender(*this);
    if (!connection_->write(frame)) {
        written_ = false;
        connection_->leaveSender(*this);
        watchdog_.disarm();
        if (connection_->flag(flag_) == FlagValue::Waiting)
            connection_->setFlag(flag_, FlagValue::Closed);
        return false;
    }
    if (connection_->bytesQueued() == 0)
        left_ = true; // the network took it at once
    if (flag_ == WaitFlag::Send && left_) {
        watchdog_.disarm();
        return true; // the whole frame left at once: there is nothing to watch
    }
    armWatchdog();
    return true;
}

void Delivery::hasLeft()
{
    if (!written_ || left_)
        return;
    left_ = true;
    // The peer's time to answer counts from now.
    if (flag_ != WaitFlag::Send)
        armWatchdog();
}

void Delivery::armWatchdog()
{
    // An acknowledgement's interval runs once the message has left; the send
    // flag's from the send (a message still leaving then writes nothing again).
    if (interval_ > std::chrono::milliseconds::zero() && (left_ || flag_ == WaitFlag::Send)) {
        watchdogDue_ = Deadlines::now() + interval_.count();
        watchdog_.armIn(interval_.count());
    } else {
        watchdog_.armIn(std::max<qint64>(giveUp_.remainingTime(), 0));
    }
}

void Delivery::restartWatchdog()
{
    if (watchdog_.isArmed() && interval_ > std::chrono::milliseconds::zero() && (left_ || flag_ == WaitFlag::Send))
        armWatchdog();
}

void Delivery::onTick()
{
    if (giveUp_.hasExpired()) {
        connection_->giveUp();
        return;
    }
    if (interval_ <= std::chrono::milliseconds::zero() || (!left_ && flag_ != WaitFlag::Send)) {
        armWatchdog(); // the give-up time, or the interval once the message has left
        return;
    }
    const qint64 due = watchdogDue_;
    // The watchdog repeats its interval while the delivery lasts.
    armWatchdog();
    if (flag_ != WaitFlag::Send) {
        // Once the program's end has begun nothing more is read, and nothing
        // is sent again: the end closes the connection after what was sent.
        if (TurnQueue::endUnderWay())
            return;
        // An acknowledgement the peer has sent ends the wait before anything
        // is sent again, however long its connection's turn is in coming.
        connection_->takeInArrivals();
        logResendDue(*connection_, flag_, text_, due);
    }
    connection_->timeOut(flag_, timeoutValue_);
}

QCoro::Task<int> boundedReplyLoop(ConnectionPtr connection, QString text,
                                  std::chrono::milliseconds interval, int limit)
{
    Delivery delivery(connection, WaitFlag::Send, interval);
    for (;;) {
        if (!delivery.send(text))
            co_return FlagValue::Closed;
        const int value = co_await delivery.wait();
        if (value != FlagValue::TimedOut)
            co_return value;
        if (delivery.resends() >= limit)
            co_return FlagValue::TimedOut;
    }
}

QCoro::Task<int> standardReplyLoop(ConnectionPtr connection, QString text,
                                   std::chrono::milliseconds interval)
{
    // Without a limit worth the name: the resends cannot reach it while a connection lives.
    return boundedReplyLoop(std::move(connection), std::move(text), interval, std::numeric_limits<int>::max());
}

QCoro::Task<int> singleSend(ConnectionPtr connection, QString text)
{
    Delivery delivery(connection, WaitFlag::Send);
    if (!delivery.send(text))
        co_return FlagValue::Closed;
    co_return co_await delivery.wait();
}

QCoro::Task<int> acknowledgedSend(ConnectionPtr connection, QString text,
                                  std::chrono::milliseconds interval, WaitFlag flag, int timeoutValue)
{
    Delivery delivery(connection, flag, interval, timeoutValue);
    for (;;) {
        if (!delivery.send(text))
            co_return FlagValue::Closed;
        const int value = co_await delivery.wait();
        if (value != timeoutValue)
            co_return value;
    }
}

QCoro::Task<int> dataAcknowledgedReplyLoop(ConnectionPtr connection, QString text,
                                           std::chrono::milliseconds interval)
{
    co_return co_await acknowledgedSend(std::move(connection), std::move(text), interval,
                                        WaitFlag::Data, FlagValue::DataTimedOut);
}

QCoro::Task<int> SendRefusal(ConnectionPtr connection, QString refusal)
{
    Delivery delivery(connection, WaitFlag::Send);
    if (!delivery.sendFrame(FrameCodec::BuildRefusalFrame(refusal), refusal))
        co_return FlagValue::Closed;
    co_return co_await delivery.wait();
}

} // namespace cc::net

