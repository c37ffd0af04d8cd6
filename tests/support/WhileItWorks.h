// The one way a test waits for what a process does: as long as the process
// works towards it.
//
// A test cannot know how long its server takes to listen, answer, show a
// window, write a line or end: a sanitizer build runs several times slower,
// and a machine busy with other work gives the server a small share of a
// processor. What a test can know is whether the server still works: a
// process that has ended, or that has used next to no processor time for
// longer than any timer of its own runs (none of its threads waiting for the
// disk), no longer works towards the event (it waits for something that does
// not come); one that works still may bring it. So a wait here looks at what
// it waits for often, ends as soon as it has come, and gives up only once the
// process has ended or idled: never after a fixed time, and with no limit
// while the process works.
//
// Waits that show that something does not happen, and pauses, are fixed times
// and do not come here.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <chrono>
#include <functional>
#include <optional>

#include <time.h>
#include <unistd.h>

namespace cc::test {

// How long a process may idle before a wait on it gives up: longer than the
// timers a server waits on before it acts of its own (a watchdog's resend,
// after 6 s at the longest; a request held for 3 s; a log-in tried again
// after a second).
inline constexpr int kIdleMs = 8000;

// The stretches over which a process's processor time is measured: one that
// uses less than a fiftieth of a processor over one idles (an event loop that
// wakes only for its timers, a refresh each second, uses about a thousandth;
// a server that works on a machine with eight times as many busy processes as
// processors an eighth).
inline constexpr int kStretchMs = 2000;
inline constexpr int kIdleShareDivisor = 50;

// How often a wait looks at a condition it cannot wait on.
inline constexpr int kLookEveryMs = 20;

// How long the process may idle before a wait gives up, where it waits on a
// timer of its own longer than kIdleMs before it acts (a connection given up
// after [Net] GiveUpSeconds): that time and kIdleMs.
struct Idling {
    int ms = kIdleMs;
};

// A process a test waits on, known by its id (a server it started, the X
// server of its display, or the test's own process for the work the service
// does in it).
class WorkingProcess {
public:
    // None: a wait on it gives up at once.
    WorkingProcess() = default;
    explicit WorkingProcess(qint64 pid)
        : pid_(pid)
    { }
    static WorkingProcess self() { return WorkingProcess(::getpid()); }

    bool known() const { return pid_ > 0; }

    // The state letter of its first thread, as /proc tells it (R running, S
    // sleeping, D waiting for the disk, T stopped, Z ended); 0 when there is
    // no such process.
    char state() const { return known() ? stateIn(QStringLiteral("/proc/%1/stat").arg(pid_)) : char(0); }

    // True once it has ended (a zombie that its parent has not collected yet
    // has ended too).
    bool ended() const { return endedIn(state()); }

    // The same for the state of its first thread read just now: a first
    // thread that has ended while other threads of the process still end (a
    // large process killed gives its memory back for a while after) is not
    // the process's end, which its parent hears of only after theirs.
    bool endedIn(char state) const
    {
        if (state != 'Z')
            return state == 0 || state == 'X';
        return QDir(QStringLiteral("/proc/%1/task").arg(pid_)).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() <= 1;
    }

    // The processor time its threads have used so far; nothing once it has ended.
    std::optional<std::chrono::nanoseconds> processorTime() const
    {
        clockid_t clock;
        timespec used{};
        if (!known() || ::clock_getcpuclockid(pid_t(pid_), &clock) != 0 || ::clock_gettime(clock, &used) != 0)
            return std::nullopt;
        return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
    }

    // True while one of its threads waits for the disk, or it is stopped (a
    // test that stops it continues it): it goes on without using the
    // processor.
    bool heldElsewhere() const
    {
        if (!known())
            return false;
        const QString tasks = QStringLiteral("/proc/%1/task").arg(pid_);
        for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (heldIn(stateIn(tasks + u'/' + task + QStringLiteral("/stat"))))
                return true;
        }
        return false;
    }
    static bool heldIn(char state) { return state == 'D' || state == 'T' || state == 't'; }

private:
    // The state letter of a stat file of /proc; 0 when it cannot be read.
    static char stateIn(const QString &path)
    {
        QFile stat(path);
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray line = stat.readAll();
        const qsizetype after = line.lastIndexOf(')');
        return after < 0 || after + 2 >= line.size() ? char(0) : line.at(after + 2);
    }

    qint64 pid_ = 0;
};

// Whether a process still works, asked at each look of a wait: false once it
// has ended, or has idled for the whole of `idling` (stretch after stretch of
// next to no processor time, with none of its threads seen waiting for the
// disk).
class WorkWatch {
public:
    WorkWatch(const WorkingProcess &process, Idling idling)
        : process_(process)
        , idlingMs_(idling.ms)
        , used_(process.processorTime())
    {
        stretch_.start();
    }

    bool works()
    {
        // A wait that looks every millisecond reads the process's state no
        // more often than one that looks every kLookEveryMs.
        if (looked_.isValid() && !looked_.hasExpired(kLookEveryMs))
            return true;
        looked_.restart();
        // Its first thread is looked at each time (the one that serves, and
        // commits to the disk), every thread at the end of a stretch.
        const char state = process_.state();
        if (process_.endedIn(state))
            return false;
        held_ = held_ || WorkingProcess::heldIn(state);
        const qint64 elapsed = stretch_.elapsed();
        if (elapsed < kStretchMs)
            return true;
        // A process whose time cannot be read any more is ending.
        const std::optional<std::chrono::nanoseconds> used = process_.processorTime();
        const bool worked = held_ || process_.heldElsewhere() || !used || !used_
            || (*used - *used_) * kIdleShareDivisor >= std::chrono::milliseconds(elapsed);
        idleMs_ = worked ? 0 : idleMs_ + elapsed;
        used_ = used;
        held_ = false;
        stretch_.restart();
        return idleMs_ < idlingMs_;
    }

private:
    WorkingProcess process_;
    int idlingMs_;
    qint64 idleMs_ = 0;
    std::optional<std::chrono::nanoseconds> used_;
    bool held_ = false;
    QElapsedTimer stretch_;
    QElapsedTimer looked_;
};

// True once `lookFor` has found what it waits for: it is asked again and
// again, each time waiting at most the milliseconds it is given (a read, a
// wait for a process's output); false once the process has ended or idled
// without it (looked for once more then).
inline bool whileItWorksWaiting(const WorkingProcess &process, const std::function<bool(int ms)> &lookFor,
                                Idling idling = {})
{
    WorkWatch watch(process, idling);
    for (;;) {
        if (lookFor(kLookEveryMs))
            return true;
        if (!watch.works())
            return lookFor(kLookEveryMs);
    }
}

// True once `happened` holds, looked at every `everyMs`; false once the
// process has ended or idled without it.
inline bool whileItWorks(const WorkingProcess &process, const std::function<bool()> &happened, Idling idling = {},
                         int everyMs = kLookEveryMs)
{
    return whileItWorksWaiting(
        process,
        [&](int) {
            if (happened())
                return true;
            QThread::msleep(everyMs);
            return false;
        },
        idling);
}

} // namespace cc::test
