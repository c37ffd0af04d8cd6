#include "platform/ui/gui/ScreenFit.h"

#include "platform/ui/gui/ContentHeight.h"
#include "platform/ui/gui/ImportGrid.h"

#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace cc::ui::gui {

namespace {

class ScreenFit : public QObject {
public:
    ScreenFit(QWidget *window, QTableView *grid)
        : QObject(window)
        , window_(window)
        , grid_(grid)
    {
        // Once the window's own events have run: its size and place as laid out.
        due_.setSingleShot(true);
        due_.setInterval(0);
        connect(&due_, &QTimer::timeout, this, [this] { fit(); });
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window_
            && (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show))
            due_.start();
        return QObject::eventFilter(watched, event);
    }

private:
    void fit()
    {
        QScreen *screen = window_->screen();
        if (!window_->isVisible() || !screen)
            return;
        const QRect room = screen->availableGeometry();
        const QRect outer = window_->frameGeometry();
        const int frameHeight = outer.height() - window_->height();
        const int highest = room.height() - frameHeight; // the window's own height that fits
        int height = window_->height();
        if (height > highest) {
            giveUpRows(window_->minimumSizeHint().height() - highest);
            height = std::max(highest, window_->minimumSizeHint().height());
            window_->resize(window_->width(), height);
        }
        const int right = room.right() + 1 - outer.width();
        const int bottom = room.bottom() + 1 - (height + frameHeight);
        const QPoint place(std::max(room.left(), std::min(outer.left(), right)),
                           std::max(room.top(), std::min(outer.top(), bottom)));
        if (place != outer.topLeft())
            window_->move(place);
    }

    // The grid shows fewer rows, so that the window's controls need `over`
    // pixels less, down to the fewest rows.
    void giveUpRows(int over)
    {
        if (!grid_ || over <= 0)
            return;
        grid_->setMinimumHeight(std::max(heightForRows(grid_, kFewestRows), grid_->minimumHeight() - over));
        // the window may be made lower at once
        settleLayouts(*window_);
    }

    QWidget *window_;
    QPointer<QTableView> grid_;
    QTimer due_;
};

} // namespace

void keepOnScreen(QWidget *window, QTableView *grid)
{
    new ScreenFit(window, grid);
}

} // namespace cc::ui::gui
