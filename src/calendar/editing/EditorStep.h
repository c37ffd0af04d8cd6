// One step of the calendar window's editors run with its failures trapped: a
// file that does not open has shown its box already; any other failure of the
// database engine is shown to the operator. Either ends the step, never the
// window.
#pragma once

#include <QCoro/QCoroTask>

namespace cc::calendar {

// Awaits the step (a coroutine already started; what it throws is kept in its
// task); true when the step ran to its end.
[[nodiscard]] QCoro::Task<bool> runEditorStep(QCoro::Task<> step);

} // namespace cc::calendar
