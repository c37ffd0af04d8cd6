// The program's end begun in this process for the length of a test case (by
// the case, or by what it runs), and cancelled afterwards: the process goes on
// with the next case.
#pragma once

#include "platform/os/FailedEnd.h"
#include "platform/os/PostedTurn.h"

namespace cc::test {

struct ProgramEndForACase {
    ProgramEndForACase() = default;
    ~ProgramEndForACase()
    {
        cc::os::cancelProgramEnd();
        cc::os::forgetFailedEnd();
    }
    ProgramEndForACase(const ProgramEndForACase &) = delete;
    ProgramEndForACase &operator=(const ProgramEndForACase &) = delete;
};

} // namespace cc::test
