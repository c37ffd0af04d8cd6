// A window whose layout grows it after it opened (a grid shown once a file is
// read, a taller layout chosen) stays wholly on the available screen: when it
// would cross an edge of the screen it moves back inside it, and when it is
// taller than the screen its grid gives up rows (and scrolls) until every
// control is on the screen, down to a few rows.
#pragma once

class QTableView;
class QWidget;

namespace cc::ui::gui {

// The rows a grid keeps at the least when its window has to fit a low screen.
inline constexpr int kFewestRows = 3;

// Keeps `window` on its screen from now on; `grid` (may be null) is the part
// that gives up height when the window is taller than the screen.
void keepOnScreen(QWidget *window, QTableView *grid);

} // namespace cc::ui::gui
