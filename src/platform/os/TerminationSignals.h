// Orderly end on SIGTERM and SIGINT: the signal handler only writes a byte into
// a socket pair; a notifier on the other end quits the application's event loop,
// so every destructor runs and the program ends with exit code 0.
#pragma once

class QCoreApplication;

namespace cc::os {

// Installs the handlers for the life of the application. False when the socket
// pair or a handler cannot be set up (the program then runs without them).
bool quitOnTerminationSignals(QCoreApplication &app);

} // namespace cc::os
