// The program ends because it must not go on: a set of files stands half
// replaced and cannot be put right now (the next start completes it). Its end
// begins at once, as a signal's does (os::programEnding() answers true, no
// step and no write begins any more), the event loop is asked to end, and the
// program exits with the code given, whatever signal comes meanwhile.
#pragma once

#include <functional>

namespace cc::os {

void endProgramOnFailure(int exitCode);

// The code endProgramOnFailure() asked for; 0 when it was not called.
int failedEndCode();

// How the event loop is asked to end (the program sets it; without it, as in
// tests that run the work in their own process, only the code is noted and
// the end begun).
void setFailedEndAction(std::function<void(int exitCode)> action);

// For tests that end the program in their own process: it goes on after all.
void forgetFailedEnd();

} // namespace cc::os
