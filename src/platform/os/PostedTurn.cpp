#include "platform/os/PostedTurn.h"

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

struct EndState {
    bool ending = false;
    std::vector<std::shared_ptr<Pause>> pauses;
};

// One per thread, as the loops are.
EndState &endState()
{
    thread_local EndState state;
    return state;
}

bool &ending()
{
    return endState().ending;
}

// Awaits a pause; a copy (the task may take its awaiters by value) waits on
// the same one.
struct AwaitPause {
    std::shared_ptr<Pause> pause;

    bool await_ready() const noexcept { return ending(); }
    void await_suspend(std::coroutine_handle<> waiting) const
    {
        pause->waiting = waiting;
        endState().pauses.push_back(pause);
        pause->timer.start();
    }
    void await_resume() const noexcept { }
};

} // namespace

QCoro::Task<bool> postedTurn()
{
    const PostedResumption resumption;
    co_await resumption;
    co_return !ending();
}

QCoro::Task<bool> pauseFor(std::chrono::milliseconds length)
{
    const auto pause = std::make_shared<Pause>();
    pause->timer.setSingleShot(true);
    pause->timer.setInterval(length);
    QObject::connect(&pause->timer, &QTimer::timeout, [raw = pause.get()] {
        std::vector<std::shared_ptr<Pause>> &pauses = endState().pauses;
        const auto found = std::find_if(pauses.begin(), pauses.end(),
                                        [raw](const std::shared_ptr<Pause> &p) { return p.get() == raw; });
        if (found == pauses.end())
            return;
        const std::shared_ptr<Pause> ended = *found; // the coroutine's own hold keeps it too
        pauses.erase(found);
        ended->waiting.resume();
    });
    const AwaitPause awaited{pause};
    co_await awaited;
    co_return !ending();
}

void beginProgramEnd()
{
    ending() = true;
    for (const std::shared_ptr<Pause> &pause : std::exchange(endState().pauses, {})) {
        pause->timer.stop();
        resumeFromTheLoop(pause->waiting);
    }
}

bool programEnding()
{
    return ending();
}

void cancelProgramEnd()
{
    ending() = false;
}

} // namespace cc::os
