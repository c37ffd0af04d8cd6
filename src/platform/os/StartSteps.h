// The steps of the start as the tests follow them. Each step of the start
// (the conversions, the log-in panel, every step of the main window's load
// and of its upgrade sequence) calls startStepComes() with its name just
// before it looks whether the program's end has begun and begins.
//
// For tests only, `[Test] HoldStartBefore=NAME` writes every step's name to
// standard error as it comes ("ccserver: start step NAME"), and at the step of
// that name the thread stands still ("ccserver: the start holds before NAME")
// until SIGTERM or SIGINT arrives, as a long step keeps it from the event
// loop: a test's signal is then sure to come between two steps of its choice.
// The hold lasts a minute at most. Without the setting nothing is written.
#pragma once

#include <QStringView>

namespace cc::os {

void startStepComes(QStringView name);

} // namespace cc::os
