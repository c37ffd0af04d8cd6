// Password boxes show "*" for each character typed, whatever mark the style of
// the platform would draw.
#pragma once

class QLineEdit;

namespace cc::ui::gui {

// Hides the box's text behind one "*" per character.
void echoStars(QLineEdit &box);

} // namespace cc::ui::gui
