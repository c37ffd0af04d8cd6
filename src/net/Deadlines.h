// The deadlines of one connection under one timer: the watchdogs of its deliveries,
// its give-up times and the limit of a half-received frame. A connection with
// thousands of replies waiting holds thousands of deadlines but one timer; arming
// and disarming one costs time logarithmic in how many are armed, and closing the
// connection costs time linear in them.
#pragma once

#include <QTimer>

#include <functional>
#include <map>

namespace cc::net {

class Deadlines;

// One deadline; disarmed when destroyed. It fires at most once per arming.
class Deadline {
public:
    Deadline(Deadlines &owner, std::function<void()> onFire) : owner_(owner), onFire_(std::move(onFire)) {}
    ~Deadline() { disarm(); }
    Deadline(const Deadline &) = delete;
    Deadline &operator=(const Deadline &) = delete;

    // Fires after `ms` milliseconds from now (an earlier arming is replaced).
    void armIn(qint64 ms);
    void disarm();
    bool isArmed() const { return armed_; }

private:
    friend class Deadlines;
    using Queue = std::multimap<qint64, Deadline *>;
    Deadlines &owner_;
    std::function<void()> onFire_;
    Queue::iterator position_;
    bool armed_ = false;
};

class Deadlines {
public:
    Deadlines();
    Deadlines(const Deadlines &) = delete;
    Deadlines &operator=(const Deadlines &) = delete;

    std::size_t armedCount() const { return queue_.size(); }
    // The clock of the deadlines, in milliseconds (monotonic).
    static qint64 now();

private:
    friend class Deadline;
    void insert(Deadline &deadline, qint64 due);
    void remove(Deadline &deadline);
    void onTimer();
    void schedule();

    Deadline::Queue queue_;
    QTimer timer_;
    qint64 scheduledFor_ = -1; // the due time the timer runs for; -1: stopped
};

} // namespace cc::net
