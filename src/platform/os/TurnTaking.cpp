#include "platform/os/TurnTaking.h"

#include "platform/os/NextLoopTurn.h"
#include "platform/os/PostedTurn.h"
#include "platform/settings/Settings.h"

#include <algorithm>
#include <coroutine>
#include <deque>
#include <thread>

namespace cc::os {

namespace {

std::chrono::microseconds pauseSetting(const QString &key)
{
    bool ok = false;
    const int us = cc::settings::Settings::value(key, 0).toInt(&ok);
    return std::chrono::microseconds(ok ? std::clamp(us, 0, 1000000) : 0);
}

// The long works that wait to go on, in the order they offered their turn.
// Each turn of the event loop gives the next of them one slice, so that the
// events of that turn wait behind one slice of long work, however many long
// works run at once; and the works go on in turn, each after the others'.
// While postings wait to write, the line of postings is served by calls of
// its own (platform/engine/WriteTurn.h), which give a turn of the loop to the
// long works now and then instead of a slice of writes (giveLongWorkATurn):
// never both in one turn, so that the other events wait behind one of them.
void giveTurn();

struct Line {
    std::deque<std::coroutine_handle<>> waiting;
    NextLoopTurn next{giveTurn};
    bool writesWaiting = false;
};

Line &line()
{
    thread_local Line l;
    return l;
}

void giveTurn()
{
    Line &l = line();
    l.next.began();
    if (l.waiting.empty() || l.writesWaiting)
        return; // none, or the postings' calls give the turns now
    const std::coroutine_handle<> next = l.waiting.front();
    l.waiting.pop_front();
    next.resume(); // runs until it next suspends: its next offer once its slice is spent
    if (!l.waiting.empty())
        l.next.request();
}

struct TurnInLine {
    bool await_ready() const noexcept
    {
        return !NextLoopTurn::available();
    }
    void await_suspend(std::coroutine_handle<> waiting) const
    {
        line().waiting.push_back(waiting);
        if (!line().writesWaiting)
            line().next.request();
    }
    void await_resume() const noexcept { }
};

} // namespace

void setWritesWaiting(bool waiting)
{
    Line &l = line();
    const bool ended = l.writesWaiting && !waiting;
    l.writesWaiting = waiting;
    if (ended && !l.waiting.empty())
        l.next.request(); // the long works are served by turns of their own again
}

bool giveLongWorkATurn()
{
    Line &l = line();
    if (l.waiting.empty())
        return false;
    const std::coroutine_handle<> next = l.waiting.front();
    l.waiting.pop_front();
    next.resume();
    return true;
}

void endLongWorkTurns()
{
    // Each resumed work sees the end at its offer and unwinds; none of them
    // waits in the line again, for every offer from now on answers at once.
    std::deque<std::coroutine_handle<>> waiting;
    waiting.swap(line().waiting);
    for (const std::coroutine_handle<> work : waiting)
        work.resume();
}

std::chrono::milliseconds turnSlice()
{
    bool ok = false;
    const int ms = cc::settings::Settings::value(QStringLiteral("Server/TurnSliceMilliseconds"), 30).toInt(&ok);
    return std::chrono::milliseconds(ok ? std::max(ms, 1) : 30);
}

void writeStepTestPause()
{
    // Stands for a write that takes long, not for a wait: the thread serves no one meanwhile.
    const std::chrono::microseconds pause = pauseSetting(QStringLiteral("Server/TestWritePauseMicroseconds"));
    if (pause.count() > 0)
        std::this_thread::sleep_for(pause);
}

TurnTaking::TurnTaking() : TurnTaking(turnSlice())
{
    testPause_ = pauseSetting(QStringLiteral("Server/TestPauseMicroseconds"));
}

TurnTaking::TurnTaking(std::chrono::milliseconds slice) : slice_(std::max(slice, std::chrono::milliseconds(1)))
{
    sinceSuspended_.start();
}

bool TurnTaking::due() const
{
    return sinceSuspended_.elapsed() >= slice_.count();
}

QCoro::Task<bool> TurnTaking::offer()
{
    if (!programEnding() && due()) {
        ++turnsGiven_;
        TurnInLine turn;
        co_await turn; // resumed by a turn of the loop, or by the program's end
        sinceSuspended_.start();
    }
    co_return goesOn();
}

bool TurnTaking::goesOn()
{
    const bool on = !programEnding();
    stopped_ = stopped_ || !on;
    return on;
}

void TurnTaking::suspended()
{
    sinceSuspended_.start();
}

void TurnTaking::pause() const
{
    // Stands for work that takes long, not for a wait: the thread serves no one meanwhile.
    if (testPause_.count() > 0)
        std::this_thread::sleep_for(testPause_);
}

} // namespace cc::os
