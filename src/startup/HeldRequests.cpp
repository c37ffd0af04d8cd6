#include "startup/HeldRequests.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>

namespace cc::startup {

// One held request: its coroutine, its hold limit and, once let go, how.
struct HeldRequests::Entry {
    std::coroutine_handle<> waiting;
    QDeadlineTimer until;
    Outcome outcome = Outcome::GoesOn;
};

std::shared_ptr<HeldRequests> HeldRequests::create(std::chrono::milliseconds slice)
{
    return std::shared_ptr<HeldRequests>(new HeldRequests(slice));
}

HeldRequests::HeldRequests(std::chrono::milliseconds slice)
    : slice_(std::max(slice, std::chrono::milliseconds(1)))
{
    holdTimer_.setSingleShot(true);
    QObject::connect(&holdTimer_, &QTimer::timeout, &holdTimer_, [this] { onHoldLimit(); });
}

bool HeldRequests::Wait::await_ready() const
{
    if (!entry->until.hasExpired())
        return false;
    entry->outcome = Outcome::HeldTooLong;
    return true;
}

void HeldRequests::Wait::await_suspend(std::coroutine_handle<> handle)
{
    entry->waiting = handle;
    line.add(entry);
}

HeldRequests::Outcome HeldRequests::Wait::await_resume() const
{
    return entry->outcome;
}

HeldRequests::Wait HeldRequests::hold(QDeadlineTimer until)
{
    auto entry = std::make_shared<Entry>();
    entry->until = until;
    return Wait{*this, std::move(entry)};
}

void HeldRequests::add(const std::shared_ptr<Entry> &entry)
{
    if (dismissed_) {
        // Nothing waits at a dismissed gate: it ends at the next turn.
        entry->outcome = Outcome::Dismissed;
        goingOn_.push_back(entry);
        askTurn();
        return;
    }
    // Usually the last limit of all: it goes behind the others.
    const auto later = std::upper_bound(held_.begin(), held_.end(), entry->until,
                                        [](const QDeadlineTimer &until, const std::shared_ptr<Entry> &held) {
                                            return until < held->until;
                                        });
    const bool first = later == held_.begin();
    held_.insert(later, entry);
    if (first)
        armHoldTimer();
}

void HeldRequests::open()
{
    letGo(Outcome::GoesOn);
}

void HeldRequests::dismiss()
{
    dismissed_ = true;
    letGo(Outcome::Dismissed);
    if (!goingOn_.empty())
        askTurn(); // those let go before end at the next turn too, all of them
}

void HeldRequests::letGo(Outcome outcome)
{
    // held_ empties into goingOn_, in its order: each request is in one of
    // the two until its turn resumes it.
    for (const std::shared_ptr<Entry> &entry : held_) {
        entry->outcome = outcome;
        goingOn_.push_back(entry);
    }
    held_.clear();
    holdTimer_.stop();
    if (!goingOn_.empty())
        askTurn();
}

void HeldRequests::onHoldLimit()
{
    // The limits come in the order of held_: those at its front that are up
    // are refused, in their turns.
    while (!held_.empty() && held_.front()->until.hasExpired()) {
        held_.front()->outcome = Outcome::HeldTooLong;
        goingOn_.push_back(held_.front());
        held_.pop_front();
    }
    armHoldTimer();
    if (!goingOn_.empty())
        askTurn();
}

void HeldRequests::armHoldTimer()
{
    if (held_.empty()) {
        holdTimer_.stop();
        return;
    }
    holdTimer_.start(int(std::max<qint64>(held_.front()->until.remainingTime(), 0)));
}

void HeldRequests::askTurn()
{
    if (turnAsked_ || !QCoreApplication::instance() || !QAbstractEventDispatcher::instance())
        return;
    turnAsked_ = true;
    // The call keeps the line: a request it resumes may hold the last
    // reference to the gate that holds it.
    QMetaObject::invokeMethod(
        QAbstractEventDispatcher::instance(), [line = shared_from_this()] { line->takeTurn(); },
        Qt::QueuedConnection);
}

void HeldRequests::takeTurn()
{
    turnAsked_ = false;
    QElapsedTimer clock;
    clock.start();
    // Those let go before this turn; one let go meanwhile waits for the next.
    for (std::size_t due = goingOn_.size(); due > 0 && !goingOn_.empty(); --due) {
        const std::shared_ptr<Entry> next = goingOn_.front();
        goingOn_.pop_front();
        next->waiting.resume(); // runs until its first wait, or to its end
        if (!dismissed_ && clock.elapsed() >= slice_.count())
            break;
    }
    if (!goingOn_.empty())
        askTurn();
}

} // namespace cc::startup
