/*
 * Keeps the flags that order an import window's life: load closes the listeners, close reopens
 * them once, and beginLoop and endLoop bracket the single loop.
 */
#include "platform/ui/ImportSession.h"

#include "platform/os/PostedTurn.h"

namespace cc::ui {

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
    // Set before the callback runs, so a close() made from inside listenAgain returns false
    // instead of listening twice.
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
    // Both flags are reset before returning, so the owner's next takeNameChange succeeds and the
    // change is reported once.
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
    const bool goesOn = co_await os::postedTurn();
    // closed_ is read after the wait, since the window may go during it.
    co_return goesOn && !closed_;
}

} // namespace cc::ui
