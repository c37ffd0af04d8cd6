// A window whose layout grows it after it opened (a grid shown once a file is
// read, a taller layout chosen) stays wholly on the available screen, frame
// and all: when it would cross an edge of the screen it moves back inside it,
// and when it is taller than the screen its grid gives up rows (and scrolls)
// until every control is on the screen, down to a few rows.
//
// The frame is the title bar and borders a window manager draws around the
// window. Once the window system reports it (the window's frame geometry is
// larger than the window), that frame counts; until then, and where no window
// manager reports one (off screen, a bare X server), the frame of the settings
// [WindowFrame] TitleBarHeight (32) and BorderWidth (4) is assumed, so that a
// frame added later does not push the bottom controls off the screen.
#pragma once

#include <QMargins>
#include <QRect>

class QTableView;
class QWidget;

namespace cc::ui::gui {

// The rows a grid keeps at the least when its window has to fit a low screen.
inline constexpr int kFewestRows = 3;

// Keeps `window` on its screen from now on; `grid` (may be null) is the part
// that gives up height when the window is taller than the screen.
void keepOnScreen(QWidget *window, QTableView *grid);

// The frame around `window`: the one the window system reports, else the
// assumed one of the settings.
QMargins frameMargins(const QWidget &window);

// The window with that frame around it, in screen coordinates.
QRect framedGeometry(const QWidget &window);

} // namespace cc::ui::gui
