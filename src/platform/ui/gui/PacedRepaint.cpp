#include "platform/ui/gui/PacedRepaint.h"

namespace cc::ui::gui {

PacedRepaint::PacedRepaint(QWidget *window, std::chrono::milliseconds frame)
    : window_(window)
    , frame_(frame)
{
    due_.setSingleShot(true);
    QObject::connect(&due_, &QTimer::timeout, window_, [this] { release(); });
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
        // this change is painted at once; the next ones wait for the frame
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
    // The window's widget that holds `widget` paints again for this one paint.
    QWidget *child = widget;
    while (child->parentWidget() && child->parentWidget() != window_)
        child = child->parentWidget();
    const bool waiting = held_ && waiting_.contains(QPointer<QWidget>(child));
    if (waiting)
        child->setUpdatesEnabled(true);
    widget->repaint();
    if (waiting)
        child->setUpdatesEnabled(false);
    return true;
}

void PacedRepaint::hold()
{
    held_ = true;
    waiting_.clear();
    for (QWidget *child : window_->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // boxes opened over the window are windows of their own and go on painting
        if (child->isWindow() || !child->updatesEnabled())
            continue;
        child->setUpdatesEnabled(false);
        waiting_.append(child);
    }
}

void PacedRepaint::release()
{
    due_.stop();
    held_ = false;
    // each widget is repainted whole, as it stands now
    for (const QPointer<QWidget> &child : std::as_const(waiting_))
        if (child)
            child->setUpdatesEnabled(true);
    waiting_.clear();
    // A widget that moved while it waited left its old place on the window's
    // own background unpainted (the Esc strip's text stayed between the
    // panels of the row that moved down over it): the window is painted
    // again whole.
    window_->update();
    sincePainted_.start();
}

} // namespace cc::ui::gui
