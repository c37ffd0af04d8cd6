#include "net/Deadlines.h"

#include <QDeadlineTimer>

#include <algorithm>

namespace cc::net {

void Deadline::armIn(qint64 ms)
{
    disarm();
    owner_.insert(*this, Deadlines::now() + std::max<qint64>(ms, 0));
}

void Deadline::disarm()
{
    if (armed_)
        owner_.remove(*this);
}

Deadlines::Deadlines()
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { onTimer(); });
}

qint64 Deadlines::now()
{
    return QDeadlineTimer::current(Qt::PreciseTimer).deadline();
}

void Deadlines::insert(Deadline &deadline, qint64 due)
{
    deadline.position_ = queue_.emplace(due, &deadline);
    deadline.armed_ = true;
    // Only a deadline earlier than the one the timer runs for moves the timer.
    if (scheduledFor_ < 0 || due < scheduledFor_)
        schedule();
}

void Deadlines::remove(Deadline &deadline)
{
    queue_.erase(deadline.position_);
    deadline.armed_ = false;
    // The timer is left running: when it fires early it finds nothing due and
    // waits for the next deadline. An empty queue stops it.
    if (queue_.empty()) {
        timer_.stop();
        scheduledFor_ = -1;
    }
}

void Deadlines::schedule()
{
    if (queue_.empty()) {
        timer_.stop();
        scheduledFor_ = -1;
        return;
    }
    scheduledFor_ = queue_.begin()->first;
    timer_.start(static_cast<int>(std::clamp<qint64>(scheduledFor_ - now(), 0, 24 * 3600 * 1000)));
}

void Deadlines::onTimer()
{
    scheduledFor_ = -1;
    // One at a time: a deadline's action may arm or disarm others.
    while (!queue_.empty() && queue_.begin()->first <= now()) {
        Deadline *due = queue_.begin()->second;
        queue_.erase(queue_.begin());
        due->armed_ = false;
        if (due->onFire_)
            due->onFire_();
    }
    schedule();
}

} // namespace cc::net
