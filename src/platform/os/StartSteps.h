// The steps of the start. Each step of the start (the conversions, the log-in
// panel, every step of the main window's load and of its upgrade sequence)
// asks startStepBegins() with its name, and begins only when it answers true:
// none begins once the program's end has begun (os::programEnding(), from the
// moment SIGTERM or SIGINT arrives), and the start then ends quietly; the
// next start does the rest. A step the end overtakes as it runs is refused
// what it would write (engine::err::ProgramEnds) and ends as quietly: such a
// refusal is no failure, and the start tells nothing of it (no box, no line,
// no exit code of its own). The program says once, as it ends, that the start
// was cut short (startDone()).
//
// For tests only, `[Test] HoldStartBefore=NAME` writes every step's name to
// standard error as it begins ("ccserver: start step NAME"; a step the end
// keeps from beginning: "ccserver: the start ends before NAME"), and before
// the step of that name the thread stands still ("ccserver: the start holds
// before NAME") until SIGTERM or SIGINT arrives, as a long step keeps it from
// the event loop: a test's signal is then sure to come between two steps of
// its choice. A moment within a step (startMomentComes(), "ccserver: start
// moment NAME") holds the same way, but the step goes on after it: the signal
// then comes in the middle of the step, and the step meets what the end
// refuses it. The hold lasts a minute at most. Without the setting nothing is
// written.
#pragma once

#include <QString>
#include <QStringView>

namespace cc::os {

// The step comes (the tests' line and hold, above), then: true when it may
// begin, false once the program's end has begun.
[[nodiscard]] bool startStepBegins(QStringView name);

// The same lines and hold for another sequence of steps that the program's
// end may cut (the change of the log-in password): `sequence` names it in the
// lines ("ccserver: <sequence> step NAME", "ccserver: the <sequence> ends
// before NAME", "ccserver: the <sequence> holds before NAME"), and `held` is
// the step that its own setting of [Test] names (empty without the setting:
// nothing is written and nothing holds). True when the step may begin, false
// once the program's end has begun. startStepBegins() is this for the start.
[[nodiscard]] bool heldStepBegins(QStringView sequence, const QString &held, QStringView name);

// A moment within a step: the tests' line and hold, and nothing else; the
// step goes on, whether the program's end has begun or not.
void startMomentComes(QStringView name);

// The same for a moment of another sequence ("ccserver: <sequence> moment
// NAME"), with `held` as for heldStepBegins(): a moment the sequence goes on
// from once it has come, whatever the end (the change of the log-in password
// once its new files are recorded as ready).
void heldMomentComes(QStringView sequence, const QString &held, QStringView name);

// The start is done: the main window's first load has ended. A signal that
// comes before then cuts the start short.
void noteStartDone();
[[nodiscard]] bool startDone();

} // namespace cc::os
