#include "net/Delivery.h"

#include "net/Frame.h"

#include <limits>

namespace cc::net {

Delivery::Delivery(ConnectionPtr connection, WaitFlag flag, std::chrono::milliseconds watchdog,
                   int timeoutValue)
    : m_connection(std::move(connection))
    , m_flag(flag)
    , m_interval(watchdog)
    , m_timeoutValue(timeoutValue)
    , m_giveUp(m_connection->giveUpAfter(), Qt::PreciseTimer)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { onTick(); });
}

bool Delivery::send(const QString &text)
{
    return sendFrame(m_connection->frame(text), text);
}

bool Delivery::sendFrame(const QByteArray &frame, const QString &text)
{
    ++m_sends;
    m_connection->setFlag(m_flag, FlagValue::Waiting);
    m_connection->lastReply = text;
    if (!m_connection->write(frame)) {
        m_timer.stop();
        if (m_connection->flag(m_flag) == FlagValue::Waiting)
            m_connection->setFlag(m_flag, FlagValue::Closed);
        return false;
    }
    if (m_interval > std::chrono::milliseconds::zero())
        m_timer.start(m_interval);
    else if (!m_timer.isActive())
        m_timer.start(static_cast<int>(std::max<qint64>(m_giveUp.remainingTime(), 0)));
    return true;
}

FlagAwaiter Delivery::waitAgain()
{
    m_connection->setFlag(m_flag, FlagValue::Waiting);
    return m_connection->until(m_flag);
}

void Delivery::onTick()
{
    if (m_giveUp.hasExpired()) {
        m_timer.stop();
        m_connection->giveUp();
        return;
    }
    if (m_interval > std::chrono::milliseconds::zero())
        m_connection->timeOut(m_flag, m_timeoutValue);
    else
        m_timer.start(static_cast<int>(std::max<qint64>(m_giveUp.remainingTime(), 0)));
}

QCoro::Task<int> BoundedReplyLoop(ConnectionPtr connection, QString text,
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

QCoro::Task<int> StandardReplyLoop(ConnectionPtr connection, QString text,
                                   std::chrono::milliseconds interval)
{
    // Without a limit worth the name: the resends cannot reach it while a connection lives.
    return BoundedReplyLoop(std::move(connection), std::move(text), interval, std::numeric_limits<int>::max());
}

QCoro::Task<int> SingleSend(ConnectionPtr connection, QString text)
{
    Delivery delivery(connection, WaitFlag::Send);
    if (!delivery.send(text))
        co_return FlagValue::Closed;
    co_return co_await delivery.wait();
}

QCoro::Task<int> AcknowledgedSend(ConnectionPtr connection, QString text,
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

QCoro::Task<int> DataAcknowledgedReplyLoop(ConnectionPtr connection, QString text,
                                           std::chrono::milliseconds interval)
{
    co_return co_await AcknowledgedSend(std::move(connection), std::move(text), interval,
                                        WaitFlag::Data, FlagValue::DataTimedOut);
}

QCoro::Task<int> SendRefusal(ConnectionPtr connection, QString refusal)
{
    Delivery delivery(connection, WaitFlag::Send);
    if (!delivery.sendFrame(FrameCodec::BuildRefusalFrame(refusal), refusal))
        co_return FlagValue::Closed;
    co_return co_await delivery.wait();
}

QString FollowUpCommand(QStringView command)
{
    QStringView stem = command;
    if (stem.endsWith(QLatin1String("@@")))
        stem.chop(2);
    return stem.toString() + QLatin1String("-FoUp@@");
}

} // namespace cc::net

