// The system beep. With windows on screen the host's bell sounds; unattended,
// each beep is written to standard error as the bell character. Tests install
// a beeper of their own to count them.
#pragma once

#include <functional>

namespace cc::ui {

void beep();

// Installs the beeper behind beep(); an empty one restores the default.
void setBeeper(std::function<void()> beeper);

} // namespace cc::ui
