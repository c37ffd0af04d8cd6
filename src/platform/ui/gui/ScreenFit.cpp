#include "platform/ui/gui/ScreenFit.h"

#include "platform/ui/gui/ContentHeight.h"
#include "platform/ui/gui/ImportGrid.h"
#include "platform/settings/Settings.h"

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
        const QMargins frame = frameMargins(*window_);
        const int highest = room.height() - frame.top() - frame.bottom(); // the window's own height that fits
        int height = window_->height();
        if (height > highest) {
            giveUpRows(window_->minimumSizeHint().height() - highest);
            height = std::max(highest, window_->minimumSizeHint().height());
            window_->resize(window_->width(), height);
        }
        const QRect framed = QRect(window_->geometry().topLeft(), QSize(window_->width(), height)) + frame;
        const int right = room.right() + 1 - framed.width();
        const int bottom = room.bottom() + 1 - framed.height();
        const QPoint place(std::max(room.left(), std::min(framed.left(), right)),
                           std::max(room.top(), std::min(framed.top(), bottom)));
        if (place == framed.topLeft())
            return;
        // A window's position is that of the frame the window system knows
        // (none before a window manager reported one): the window itself
        // goes inside the frame.
        const QPoint reported = window_->geometry().topLeft() - window_->pos();
        window_->move(place + QPoint(frame.left(), frame.top()) - reported);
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

std::optional<QMargins> frameBetween(const QRect &outer, const QRect &inner)
{
    if (outer == inner || !outer.contains(inner))
        return std::nullopt;
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

QMargins frameMargins(const QWidget &window)
{
    if (const auto reported = frameBetween(window.frameGeometry(), window.geometry()))
        return *reported;
    if (window.windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    const int titleBar = std::max(0, settings::Settings::value(QStringLiteral("WindowFrame/TitleBarHeight"), 32).toInt());
    const int border = std::max(0, settings::Settings::value(QStringLiteral("WindowFrame/BorderWidth"), 4).toInt());
    return {border, titleBar, border, border};
}

QRect framedGeometry(const QWidget &window)
{
    return window.geometry() + frameMargins(window);
}

} // namespace cc::ui::gui
