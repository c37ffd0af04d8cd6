// The steps of the start. Each step of the start (the conversions, the log-in
// panel, every step of the main window's load and of its upgrade sequence)
// asks startStepBegins() with its name, and begins only when it answers true:
// none begins once the program's end has begun (os::programEnding(), from the
// moment SIGTERM or SIGINT arrives), and the start then ends quietly; the
// next start does the rest.
//
// For tests only, `[Test] HoldStartBefore=NAME` writes every step's name to
// standard error as it comes, before the question ("ccserver: start step NAME"), and at the step of
// that name the thread stands still ("ccserver: the start holds before NAME")
// until SIGTERM or SIGINT arrives, as a long step keeps it from the event
// loop: a test's signal is then sure to come between two steps of its choice.
// The hold lasts a minute at most. Without the setting nothing is written.
#pragma once

#include <QStringView>

namespace cc::os {

// The step comes (the tests' line and hold, above), then: true when it may
// begin, false once the program's end has begun.
[[nodiscard]] bool startStepBegins(QStringView name);

} // namespace cc::os
