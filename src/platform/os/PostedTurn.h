// A turn of the thread's event loop given to the events that wait: the
// coroutine that awaits postedTurn() is resumed by a call posted to the loop,
// so the loop's next turn resumes it once the events found ready meanwhile
// have been served. Once the loop has ended, the calls that the program's end
// delivers resume it (a timer, even of no interval, would never fire then).
//
// The answer says whether to go on: false once the program's end has begun.
// Work that yields again and again (a walk over many rows) then stops instead
// of yielding once more, for nothing would resume it.
//
// pauseFor() is a timed pause that the program's end cuts short in the same
// way: the timers of a loop that has ended never fire.
#pragma once

#include <QCoro/QCoroTask>

#include <chrono>

namespace cc::os {

// True: the program goes on; false: its end has begun.
[[nodiscard]] QCoro::Task<bool> postedTurn();

// Pauses for `length`; resumed by its timer, or, once the program's end has
// begun, by a call that the end delivers. True: the pause ran its length;
// false: the program ends.
[[nodiscard]] QCoro::Task<bool> pauseFor(std::chrono::milliseconds length);

// The program's end begins: every postedTurn() and pauseFor() answers false
// from now on, and the pauses under way end now.
void beginProgramEnd();
// The one moment every part of the program takes for the beginning of its
// end: beginProgramEnd() has been called, or SIGTERM or SIGINT has arrived
// (TerminationSignals.h), whichever came first. From a signal on, before the
// event loop has taken it, no step of the start and no write step begins, and
// work that yields stops instead; the pauses under way end once the loop has
// ended and beginProgramEnd() is called.
bool programEnding();
// For tests that end the program in their own process: it goes on after all
// (a signal noted is forgotten too).
void cancelProgramEnd();

} // namespace cc::os
