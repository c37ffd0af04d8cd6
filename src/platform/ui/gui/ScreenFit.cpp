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
#include <QWindow>

#include <algorithm>

namespace cc::ui::gui {

namespace {

// How long the window system may stay quiet after a change before the window
// is fitted once more: long enough for a window manager's late answers (a
// frame set on a window it has placed already) to have arrived.
constexpr int kSettleMs = 300;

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
        settled_.setSingleShot(true);
        settled_.setInterval(kSettleMs);
        connect(&settled_, &QTimer::timeout, this, [this] { fit(); });
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (watched == window_ && type == QEvent::Show)
            watchWindowSystem();
        // The window's own changes (a layout that grew it, a fit), and the
        // window system's answers: the place and size it reports, and the
        // window shown in a frame.
        if ((watched == window_ && (type == QEvent::Resize || type == QEvent::Move || type == QEvent::Show))
            || (watched == handle_ && (type == QEvent::Resize || type == QEvent::Move || type == QEvent::Expose))) {
            due_.start();
            settled_.start();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The window system's side of the window (made when it is first shown).
    void watchWindowSystem()
    {
        QWindow *handle = window_->windowHandle();
        if (!handle || handle == handle_)
            return;
        handle_ = handle;
        handle->installEventFilter(this);
    }

    void fit()
    {
        QScreen *screen = window_->screen();
        if (!window_->isVisible() || !screen)
            return;
        const QRect room = screen->availableGeometry();
        const QMargins frame = frameMargins(*window_);
        const QRect placed = placedGeometry(*window_);
        const int highest = room.height() - frame.top() - frame.bottom(); // the window's own height that fits
        int height = placed.height();
        if (height > highest) {
            giveUpRows(window_->minimumSizeHint().height() - highest);
            height = std::max(highest, window_->minimumSizeHint().height());
        }
        const QRect framed = QRect(placed.topLeft(), QSize(placed.width(), height)) + frame;
        const int right = room.right() + 1 - framed.width();
        const int bottom = room.bottom() + 1 - framed.height();
        const QPoint place(std::max(room.left(), std::min(framed.left(), right)),
                           std::max(room.top(), std::min(framed.top(), bottom)));
        const QRect target(place + QPoint(frame.left(), frame.top()), QSize(placed.width(), height));
        if (target == placed && target == window_->geometry())
            return;
        // The place and size go to the window system whole, in one request:
        // a resize alone is sent with the place the window system last
        // reported, and a move alone with the size it last reported, which
        // may be older than what was asked since (a window manager answers
        // late); such a request puts the window back where it was.
        window_->setGeometry(target);
        if (handle_ && handle_->geometry() != target)
            handle_->setGeometry(target);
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
    QPointer<QWindow> handle_;
    QTimer due_;
    QTimer settled_;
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

QRect placedGeometry(const QWidget &window)
{
    if (const QWindow *handle = window.windowHandle(); handle && window.isWindow())
        return handle->geometry();
    return window.geometry();
}

QMargins frameMargins(const QWidget &window)
{
    const QWindow *handle = window.isWindow() ? window.windowHandle() : nullptr;
    const auto reported = handle ? frameBetween(handle->frameGeometry(), handle->geometry())
                                 : frameBetween(window.frameGeometry(), window.geometry());
    if (reported)
        return *reported;
    if (window.windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    const int titleBar = std::max(0, settings::Settings::value(QStringLiteral("WindowFrame/TitleBarHeight"), 32).toInt());
    const int border = std::max(0, settings::Settings::value(QStringLiteral("WindowFrame/BorderWidth"), 4).toInt());
    return {border, titleBar, border, border};
}

QRect framedGeometry(const QWidget &window)
{
    return placedGeometry(window) + frameMargins(window);
}

} // namespace cc::ui::gui
