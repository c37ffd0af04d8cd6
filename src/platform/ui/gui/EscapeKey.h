// Esc in a dialog of this system never closes it: a verified grid or a
// half-done export must not be dropped by a stray key. Only the window's own
// Close button and its title bar's close box end it.
#pragma once

class QDialog;

namespace cc::ui::gui {

// From now on Esc typed anywhere in `dialog` that no box takes for itself
// does nothing.
void keepOpenOnEscape(QDialog *dialog);

} // namespace cc::ui::gui
