#include "platform/ui/ImportSession.h"

#include <QAbstractEventDispatcher>
#include <QMetaObject>

#include <coroutine>

namespace cc::ui {

namespace {

// Resumes its coroutine from a call posted to the thread's event loop; at
// once where the thread has none.
struct PostedResumption {
    QObject *loop = QAbstractEventDispatcher::instance();

    bool await_ready() const noexcept { return loop == nullptr; }
    void await_suspend(std::coroutine_handle<> waiting) const
    {
        QMetaObject::invokeMethod(loop, [waiting] { waiting.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};

} // namespace

QCoro::Task<> postedTurn()
{
    const PostedResumption resumption;
    co_await resumption;
}

void ImportSession::changed() const
{
    if (view_.changed)
        view_.changed();
}

void ImportSession::focusFileName() const
{
    if (view_.focusFileName)
        view_.focusFileName();
}

void ImportSession::selectFileName() const
{
    if (view_.selectFileName)
        view_.selectFileName();
}

void ImportSession::load()
{
    if (!listenersClosed_ && !closed_ && listeners_.close)
        listeners_.close();
    listenersClosed_ = true;
}

bool ImportSession::close()
{
    if (closed_)
        return false;
    closed_ = true;
    if (listenersClosed_ && listeners_.listenAgain)
        listeners_.listenAgain();
    view_ = {};
    return true;
}

bool ImportSession::beginLoop()
{
    if (running_ || closed_)
        return false;
    running_ = true;
    return true;
}

bool ImportSession::endLoop()
{
    running_ = false;
    const bool nameChanged = nameChangedWhileRunning_;
    nameChangedWhileRunning_ = false;
    return nameChanged;
}

bool ImportSession::takeNameChange()
{
    if (running_)
        nameChangedWhileRunning_ = true;
    return !running_;
}

QCoro::Task<bool> ImportSession::giveWay()
{
    co_await postedTurn();
    co_return !closed_;
}

} // namespace cc::ui
