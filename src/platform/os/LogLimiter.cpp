#include "platform/os/LogLimiter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QHash>
#include <QTimer>

#include <algorithm>

namespace cc::os {

namespace {

constexpr qint64 kWindowMs = 1000;

struct KindState {
    qint64 windowEnds = 0;   // before this time, further lines are counted
    int pending = 0;         // counted in the current window, not yet reported
    bool reportQueued = false;
    LogLimiterCounts totals;
};

// Writes the count of the lines left out; true when there were any.
bool writeLeftOut(const QByteArray &kind, KindState &state);

// Writes the counts of every kind that are still due.
void writeEveryLeftOut(QHash<QByteArray, KindState> &all);

// Each thread keeps its own counts and reports them with a timer of its own, so a
// server thread never shares the counts with another thread, and a report still
// due when the thread ends is written then rather than lost. (A timer aimed at
// the application's thread outlived a test's server thread, never fired, and
// kept its closure.)
struct ThreadKinds {
    QHash<QByteArray, KindState> all;
    ~ThreadKinds() { writeEveryLeftOut(all); }
};

QHash<QByteArray, KindState> &kinds()
{
    thread_local ThreadKinds perThread;
    return perThread.all;
}

qint64 now()
{
    return QDeadlineTimer::current(Qt::CoarseTimer).deadline();
}

bool writeLeftOut(const QByteArray &kind, KindState &state)
{
    if (state.pending == 0)
        return false;
    qWarning().noquote() << QStringLiteral("%1 more like the last one left out (%2)")
                                .arg(state.pending)
                                .arg(QString::fromLatin1(kind));
    state.pending = 0;
    return true;
}

void writeEveryLeftOut(QHash<QByteArray, KindState> &all)
{
    for (auto it = all.begin(); it != all.end(); ++it)
        writeLeftOut(it.key(), it.value());
}

void reportLeftOut(const QByteArray &kind)
{
    KindState &state = kinds()[kind];
    state.reportQueued = false;
    if (writeLeftOut(kind, state))
        state.windowEnds = now() + kWindowMs; // the count is this second's line
}

} // namespace

void logLimited(const char *kind, const QString &line)
{
    const QByteArray key(kind);
    KindState &state = kinds()[key];
    const qint64 time = now();
    if (time >= state.windowEnds) {
        writeLeftOut(key, state);
        qWarning().noquote() << line;
        ++state.totals.written;
        state.windowEnds = time + kWindowMs;
        return;
    }
    ++state.pending;
    ++state.totals.leftOut;
    if (!state.reportQueued && QCoreApplication::instance()) {
        // No context object: the timer belongs to this thread's event dispatcher,
        // fires on this thread and goes with it.
        state.reportQueued = true;
        QTimer::singleShot(std::max<qint64>(state.windowEnds - time, 0), [key] { reportLeftOut(key); });
    }
}

void flushLogLimited()
{
    writeEveryLeftOut(kinds());
}

LogLimiterCounts logLimiterCounts(const char *kind)
{
    return kinds().value(QByteArray(kind)).totals;
}

} // namespace cc::os
