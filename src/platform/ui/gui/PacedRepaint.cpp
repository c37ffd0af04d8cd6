#include "platform/ui/gui/PacedRepaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScopedValueRollback>

namespace cc::ui::gui {

PacedRepaint::PacedRepaint(QWidget *window, std::chrono::milliseconds frame)
    : window_(window)
    , frame_(frame)
{
    due_.setSingleShot(true);
    QObject::connect(&due_, &QTimer::timeout, window_, [this] { release(); });
    // The window's widgets ask the window to paint what changed in them.
    window_->installEventFilter(this);
}

void PacedRepaint::changed(bool running)
{
    if (!running) {
        if (held_)
            release();
        return;
    }
    if (held_)
        return;
    const qint64 since = sincePainted_.isValid() ? sincePainted_.elapsed() : frame_.count();
    if (since >= frame_.count()) {
        // this change is painted by the request it made; the next ones wait for the frame
        sincePainted_.start();
        return;
    }
    hold();
    due_.start(frame_ - std::chrono::milliseconds(since));
}

bool PacedRepaint::paintNow(QWidget *widget)
{
    if (sincePaintedNow_.isValid() && sincePaintedNow_.elapsed() < frame_.count())
        return false;
    sincePaintedNow_.start();
    const QScopedValueRollback<bool> through(painting_, true);
    widget->repaint();
    return true;
}

bool PacedRepaint::eventFilter(QObject *watched, QEvent *event)
{
    // While a frame is not due the window's request to paint is kept back:
    // what changed stays marked in the backing store for the frame's paint.
    return watched == window_ && event->type() == QEvent::UpdateRequest && held_ && !painting_;
}

void PacedRepaint::hold()
{
    held_ = true;
}

void PacedRepaint::release()
{
    due_.stop();
    held_ = false;
    // Everything that changed since the last paint is painted now, as it
    // stands, and shown; a request still posted finds nothing left to paint.
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window_, &request);
    sincePainted_.start();
}

} // namespace cc::ui::gui
