#include "platform/engine/WriteTurn.h"

#include "platform/engine/GroupCommit.h"
#include "platform/os/NextLoopTurn.h"
#include "platform/os/PostedTurn.h"
#include "platform/os/TurnTaking.h"
#include "platform/settings/Settings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemWatcher>
#include <QPointer>

#include <deque>
#include <exception>

namespace cc::engine {

namespace {

void giveTurns();

struct Line {
    std::deque<std::coroutine_handle<>> waiting;
    os::NextLoopTurn next{giveTurns}; // every turn of the loop while requests wait
    int slicesInARow = 0;             // slices of writes since a long work last had a turn
};

// While postings wait, every so many turns of the loop go to a long work
// instead of a slice of writes: the replies come first, and a listing or a
// figure still goes on.
constexpr int kSlicesBeforeALongWork = 3;

// One per thread that writes, as the group commit is.
Line &line()
{
    thread_local Line l;
    return l;
}

// The tests' hold on the line ([Test] HoldWritesWhileFileExists): while the
// file it names exists, no request is given its turn; they wait in line, and
// the loop serves everything else meanwhile. The file is watched once a hold
// has begun, and its removal lets the line go on at the loop's next turn.
class HeldWrites {
public:
    // True while the file exists (then watched); false without the setting.
    bool holds()
    {
        const QString name = settings::Settings::value(QStringLiteral("Test/HoldWritesWhileFileExists")).toString();
        if (name.isEmpty() || !QCoreApplication::instance())
            return false;
        const QString file = settings::Settings::inProgramFolder(name);
        if (!QFile::exists(file))
            return false;
        if (!watcher_) {
            // Goes with the application, before the loop's dispatcher does.
            watcher_ = new QFileSystemWatcher(QCoreApplication::instance());
            QObject::connect(watcher_, &QFileSystemWatcher::fileChanged, [](const QString &changed) {
                if (!QFile::exists(changed) && !line().waiting.empty())
                    line().next.request();
            });
        }
        if (!watcher_->files().contains(file))
            watcher_->addPath(file);
        return QFile::exists(file); // gone before its watch began: no hold
    }

private:
    QPointer<QFileSystemWatcher> watcher_;
};

bool writesHeld()
{
    thread_local HeldWrites held;
    return held.holds();
}

// Commits what the steps ended so far wrote, unless a step is open across a
// wait (its own end schedules the commit then).
void commitWritesSoFar()
{
    try {
        GroupCommit::commitIfIdle();
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("a commit between slices of writes failed: %1")
                                    .arg(QString::fromLocal8Bit(error.what()));
    }
}

// The slice of the requests in line: the writes before it are committed, then
// requests are given their turns in the order they came until the slice is
// spent (their reads and write steps together), and the slice's writes are
// committed, so that their replies go out before the loop serves the events
// that came meanwhile.
void giveTurns()
{
    Line &l = line();
    l.next.began();
    if (l.waiting.empty() || writesHeld()) {
        // (While the writes are held, the long works take turns of their own.)
        os::setWritesWaiting(false);
        return;
    }
    if (l.slicesInARow >= kSlicesBeforeALongWork) {
        l.slicesInARow = 0;
        if (os::giveLongWorkATurn()) {
            l.next.request(); // this turn of the loop was the long work's
            return;
        }
    }
    ++l.slicesInARow;
    commitWritesSoFar();
    const std::chrono::milliseconds slice = os::turnSlice();
    QElapsedTimer clock;
    clock.start();
    while (!l.waiting.empty() && clock.elapsed() < slice.count() && GroupCommit::stepTime() < slice) {
        const std::coroutine_handle<> next = l.waiting.front();
        l.waiting.pop_front();
        next.resume(); // runs until the request next waits: usually for the commit of its step
    }
    commitWritesSoFar();
    os::setWritesWaiting(!l.waiting.empty());
    if (!l.waiting.empty())
        l.next.request();
}

} // namespace

bool WriteTurn::await_ready() const
{
    if (!os::NextLoopTurn::available() || os::programEnding())
        return true;
    return line().waiting.empty() && GroupCommit::stepTime() < os::turnSlice() && !writesHeld();
}

void WriteTurn::await_suspend(std::coroutine_handle<> waiting) const
{
    line().waiting.push_back(waiting);
    os::setWritesWaiting(true);
    line().next.request();
}

bool WriteTurn::await_resume() const noexcept
{
    return !os::programEnding();
}

void endWriteTurns()
{
    Line &l = line();
    // Each resumed request sees the end and returns without writing; none of
    // them waits in line again.
    std::deque<std::coroutine_handle<>> waiting;
    waiting.swap(l.waiting);
    os::setWritesWaiting(false);
    for (const std::coroutine_handle<> request : waiting)
        request.resume();
}

} // namespace cc::engine
