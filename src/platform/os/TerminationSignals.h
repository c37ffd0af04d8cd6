// Orderly end on SIGTERM and SIGINT: the signal handler only notes the request
// and writes a byte into a socket pair; a notifier on the other end leaves the
// application's event loop at once, without asking any window, so every
// destructor runs (the files are committed and closed) and the program ends
// with exit code 0. The first signal is noted, also one that arrives while
// the other is being handled; the handler never waits (the pair does not
// block, and a full pair already carries the news) and leaves errno as it
// found it. The signals that follow it are ignored: they tell nothing more,
// and a storm of them costs the ending program nothing.
//
// The handlers are installed at the first moment of main(), before anything
// else: a signal that comes before the application object exists, or while
// the start works, is noted and ends the program as soon as its event loop
// runs. The two signals are unblocked there too, so that a mask left by the
// process that started the program cannot keep them from it.
//
// A signal noted is the beginning of the program's end for every part of it:
// os::programEnding() (PostedTurn.h) answers true from that moment, before the
// event loop has taken the byte. Long work that keeps the one thread from the
// event loop (a compaction, a step of the start) asks it as it goes and stops
// or begins nothing more, so that the loop sees the byte at once; no write
// step begins any more. Connections ask it too: from the signal on they hand
// on no request not yet begun, so the rest of the loop's pass is short.
#pragma once

class QCoreApplication;

namespace cc::os {

// Installs the handlers for the life of the process and unblocks the two
// signals; called first in main(). False when the socket pair or a handler
// cannot be set up (the program then runs without them).
bool noteTerminationSignals();

// Leaves the application's event loop once a signal has been noted (also one
// noted before the call); installs the handlers first where
// noteTerminationSignals() has not run. False as that.
bool quitOnTerminationSignals(QCoreApplication &app);

// True once SIGTERM or SIGINT has arrived (the handlers installed above). The
// program's end is os::programEnding(), which includes it; this tells the
// signal alone.
bool terminationRequested();

// The number of the signal noted (SIGTERM or SIGINT); 0 before any.
int terminationSignal();

// For tests that note a signal in their own process: it is forgotten, and
// the next one is noted again.
void forgetTerminationRequest();

} // namespace cc::os
