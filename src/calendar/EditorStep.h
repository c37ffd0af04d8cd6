// One step of the calendar window's editors run with its failures trapped: a
// file that does not open has shown its box already; any other failure of the
// database engine is shown to the operator. Either ends the step, never the
// window.
#pragma once

#include <functional>

namespace cc::calendar {

// True when the step ran to its end.
bool runEditorStep(const std::function<void()> &step);

} // namespace cc::calendar
