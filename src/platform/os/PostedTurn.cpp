#include "platform/os/PostedTurn.h"

#include "platform/os/TerminationSignals.h"

#include <QAbstractEventDispatcher>
#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <coroutine>
#include <memory>
#include <utility>
#include <vector>

namespace cc::os {

namespace {

// Resumes a coroutine from a call posted to the thread's event loop; at once
// where the thread has none.
void resumeFromTheLoop(std::coroutine_handle<> waiting)
{
    if (QObject *loop = QAbstractEventDispatcher::instance())
        QMetaObject::invokeMethod(
            loop, [waiting] { waiting.resume(); }, Qt::QueuedConnection);
    else
        waiting.resume();
}

struct PostedResumption {
    QObject *loop = QAbstractEventDispatcher::instance();

    bool await_ready() const noexcept { return loop == nullptr; }
    void await_suspend(std::coroutine_handle<> waiting) const { resumeFromTheLoop(waiting); }
    void await_resume() const noexcept { }
};

// One pause under way: its coroutine and its timer.
struct Pause {
    std::coroutine_handle<> waiting;
    QTimer timer;
};

// One per thread, as the loops are. Plain values only, the list made with
// the first pause and let go with the last: nothing is left to destroy as
// the thread's objects go at exit.
thread_local bool endBegun = false;
thread_local std::vector<std::shared_ptr<Pause>> *pausesUnderWay = nullptr;

bool &ending()
{
    return endBegun;
}

void notePause(const std::shared_ptr<Pause> &pause)
{
    if (!pausesUnderWay)
        pausesUnderWay = new std::vector<std::shared_ptr<Pause>>;
    pausesUnderWay->push_back(pause);
}

// The pause taken off the list; empty when it was not there (ended already).
std::shared_ptr<Pause> takePause(const Pause *raw)
{
    if (!pausesUnderWay)
        return {};
    std::shared_ptr<Pause> taken;
    const auto found = std::find_if(pausesUnderWay->begin(), pausesUnderWay->end(),
                                    [raw](const std::shared_ptr<Pause> &p) { return p.get() == raw; });
    if (found != pausesUnderWay->end()) {
        taken = *found;
        pausesUnderWay->erase(found);
    }
    if (pausesUnderWay->empty()) {
        delete pausesUnderWay;
        pausesUnderWay = nullptr;
    }
    return taken;
}

// Awaits a pause; a copy (the task may take its awaiters by value) waits on
// the same one.
struct AwaitPause {
    std::shared_ptr<Pause> pause;

    bool await_ready() const noexcept { return programEnding(); }
    void await_suspend(std::coroutine_handle<> waiting) const
    {
        pause->waiting = waiting;
        notePause(pause);
        pause->timer.start();
    }
    void await_resume() const noexcept { }
};

} // namespace

QCoro::Task<bool> postedTurn()
{
    const PostedResumption resumption;
    co_await resumption;
    co_return !programEnding();
}

QCoro::Task<bool> pauseFor(std::chrono::milliseconds length)
{
    const auto pause = std::make_shared<Pause>();
    pause->timer.setSingleShot(true);
    pause->timer.setInterval(length);
    QObject::connect(&pause->timer, &QTimer::timeout, [raw = pause.get()] {
        // Held here too: the timer that calls is the pause's own.
        if (const std::shared_ptr<Pause> ended = takePause(raw))
            ended->waiting.resume();
    });
    const AwaitPause awaited{pause};
    co_await awaited;
    co_return !programEnding();
}

void beginProgramEnd()
{
    ending() = true;
    const std::unique_ptr<std::vector<std::shared_ptr<Pause>>> pauses(std::exchange(pausesUnderWay, nullptr));
    if (!pauses)
        return;
    for (const std::shared_ptr<Pause> &pause : *pauses) {
        pause->timer.stop();
        resumeFromTheLoop(pause->waiting);
    }
}

bool programEnding()
{
    return ending() || terminationRequested();
}

void cancelProgramEnd()
{
    ending() = false;
    forgetTerminationRequest();
}

} // namespace cc::os
