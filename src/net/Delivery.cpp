#include "net/Delivery.h"

#include "net/Frame.h"
#include "net/ResendLog.h"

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
    if (!connection_->write(frame)) {
        watchdog_.disarm();
        if (connection_->flag(flag_) == FlagValue::Waiting)
            connection_->setFlag(flag_, FlagValue::Closed);
        return false;
    }
    if (connection_->flag(flag_) != FlagValue::Waiting) {
        watchdog_.disarm();
        return true; // the whole frame left at once: there is nothing to watch
    }
    if (interval_ > std::chrono::milliseconds::zero())
        armWatchdog();
    else if (!watchdog_.isArmed())
        watchdog_.armIn(std::max<qint64>(giveUp_.remainingTime(), 0));
    return true;
}

void Delivery::restartWatchdog()
{
    if (watchdog_.isArmed() && interval_ > std::chrono::milliseconds::zero())
        armWatchdog();
}

void Delivery::armWatchdog()
{
    watchdogDue_ = Deadlines::now() + interval_.count();
    watchdog_.armIn(interval_.count());
}

void Delivery::onTick()
{
    if (giveUp_.hasExpired()) {
        connection_->giveUp();
        return;
    }
    // The watchdog repeats its interval while the delivery lasts.
    if (interval_ > std::chrono::milliseconds::zero()) {
        logResendDue(*connection_, flag_, text_, watchdogDue_);
        armWatchdog();
        connection_->timeOut(flag_, timeoutValue_);
    } else {
        watchdog_.armIn(std::max<qint64>(giveUp_.remainingTime(), 0));
    }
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

