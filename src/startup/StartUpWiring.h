// Installs the subsystems' functions behind the start-up hooks: the recovery
// of interrupted maintenance and the conversions of older database files, the
// copy of the calendar tables, and the master calendar service that a good
// log-in loads (its failure ends the program through `endProgram`).
#pragma once

#include <functional>

namespace cc::startup {

void installStartUpHooks(std::function<void(int exitCode)> endProgram);

} // namespace cc::startup
