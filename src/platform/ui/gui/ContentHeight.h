// A window whose parts show and hide (a grid shown only once a file is read, a
// progress bar shown while rows are copied) grows by itself when a part shows,
// but keeps its height when one hides: the room left over would spread as
// empty bands between its controls. After a part hid, the window comes back to
// the height its shown controls ask.
#pragma once

class QWidget;

namespace cc::ui::gui {

// The layouts of `window`, from the innermost out, take the changes of their
// widgets (shown, hidden, a new minimum) now rather than at the next turns of
// the event loop: the window's minimum and size hint are those of its
// controls as they stand.
void settleLayouts(QWidget &window);

// No higher than the shown controls of `window` ask at its width (their size
// hints, a word-wrapping label's lines at that width); a window already that
// low keeps its height.
void shrinkToContent(QWidget &window);

} // namespace cc::ui::gui
