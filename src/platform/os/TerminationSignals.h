// Orderly end on SIGTERM and SIGINT: the signal handler only notes the request
// and writes a byte into a socket pair; a notifier on the other end leaves the
// application's event loop at once, without asking any window, so every
// destructor runs (the files are committed and closed) and the program ends
// with exit code 0. Every signal is handled, also one that arrives while
// another is being handled.
//
// Long work that keeps the one thread from the event loop (a compaction)
// asks terminationRequested() as it goes and stops, so that the loop sees the
// byte at once. Connections ask it too: from the signal on they hand on no
// request not yet begun, so the rest of the loop's pass is short.
#pragma once

class QCoreApplication;

namespace cc::os {

// Installs the handlers for the life of the application. False when the socket
// pair or a handler cannot be set up (the program then runs without them).
bool quitOnTerminationSignals(QCoreApplication &app);

// True once SIGTERM or SIGINT has arrived (the handlers installed above).
bool terminationRequested();

} // namespace cc::os
