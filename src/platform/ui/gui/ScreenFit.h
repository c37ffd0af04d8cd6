// A window whose layout grows it after it opened (a grid shown once a file is
// read, a taller layout chosen) stays wholly on the available screen, frame
// and all: when it would cross an edge of the screen it moves back inside it,
// and when it is taller than the screen its grid gives up rows (and scrolls)
// until every control is on the screen, down to a few rows.
//
// The frame is the title bar and borders a window manager draws around the
// window. Once the window system reports it (the window's frame geometry
// encloses the window and is larger), that frame counts; until then, and
// where no window manager reports one (off screen, a bare X server), the
// frame of the settings [WindowFrame] TitleBarHeight (32) and BorderWidth (4)
// is assumed, so that a frame added later does not push the bottom controls
// off the screen.
//
// Under a window manager the window system answers late: it reports the
// window's place and size some time after they were asked for, and its
// reports may be older than a request made since. The window is fitted where
// the window system has it (placedGeometry), not where the widget last
// believed it to be, each time the widget changes, the window system reports
// a place, a size or the window shown in its frame, and once more when it has
// been quiet for a moment (a frame set on a window already placed is
// reported with nothing else).
#pragma once

#include <QMargins>
#include <QRect>

#include <optional>

class QTableView;
class QWidget;

namespace cc::ui::gui {

// The rows a grid keeps at the least when its window has to fit a low screen.
inline constexpr int kFewestRows = 3;

// Keeps `window` on its screen from now on; `grid` (may be null) is the part
// that gives up height when the window is taller than the screen.
void keepOnScreen(QWidget *window, QTableView *grid);

// The frame between a window system's frame geometry (`outer`) and the
// window's own (`inner`), when there is one: none when they are the same, and
// none when `outer` does not enclose the window, as an X window system may
// report for a moment while a window manager frames a window that has just
// grown (a frame of 1x1 pixels at the window's corner).
std::optional<QMargins> frameBetween(const QRect &outer, const QRect &inner);

// Where the window system has the top-level `window`, without its frame:
// the place and size it last reported or was last asked for, which the widget
// may not know yet; the widget's own geometry before the window is shown.
QRect placedGeometry(const QWidget &window);

// The frame around `window`: the one the window system reports, else the
// assumed one of the settings.
QMargins frameMargins(const QWidget &window);

// The window where the window system has it, with that frame around it, in
// screen coordinates.
QRect framedGeometry(const QWidget &window);

} // namespace cc::ui::gui
