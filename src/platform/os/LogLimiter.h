// Log lines that a peer can cause over and over (a refused command, a request that
// failed, a connection given up) go through here: per kind of line at most one a
// second reaches standard error; the lines of the same kind left out meanwhile are
// counted, and the count is written once the second is over. The counts are kept
// per thread (the server has one; tests run servers on threads of their own).
#pragma once

#include <QString>

namespace cc::os {

// Writes `line` (a warning) unless a line of `kind` was written less than a second
// ago; then it is counted, and "<n> more like the last one left out" follows when
// the second ends. `kind` is a name of the caller's choosing ("not available",
// "accept error"); a string literal, as its address is not kept.
void logLimited(const char *kind, const QString &line);

// Writes now the counts of the lines left out on the calling thread that are
// still due: the program's end, whose closing line is the last it writes, so
// that no count follows it (its timer would never fire, and the thread's end
// would write it after).
void flushLogLimited();

// Lines of a kind written and left out since the start, on the calling thread (tests).
struct LogLimiterCounts {
    int written = 0;
    int leftOut = 0;
};
LogLimiterCounts logLimiterCounts(const char *kind);

} // namespace cc::os
