// The end of a program a test started.
#pragma once

#include <QProcess>

namespace cc::test {

// A program the test started, ended: SIGTERM, then SIGKILL when it has not
// ended within 3 s.
inline void endProgram(QProcess &program)
{
    program.terminate();
    if (!program.waitForFinished(3000)) {
        program.kill();
        program.waitForFinished(1000);
    }
}

} // namespace cc::test
