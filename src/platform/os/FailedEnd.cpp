/*
 * Notes the first failure's code, begins the program's end, then calls the installed action, if
 * any.
 */
#include "platform/os/FailedEnd.h"

#include "platform/os/PostedTurn.h"

namespace cc::os {

namespace {

int failedCode = 0;

std::function<void(int)> &failedEndAction()
{
    static std::function<void(int)> action;
    return action;
}

} // namespace

void endProgramOnFailure(int exitCode)
{
    // The first failure's code stands.
    if (failedCode == 0)
        failedCode = exitCode;
    beginProgramEnd();
    // The noted code is passed on, not the argument: calls with 3 and then 5 pass 3 both times.
    if (failedEndAction())
        failedEndAction()(failedCode);
}

int failedEndCode()
{
    return failedCode;
}

void setFailedEndAction(std::function<void(int exitCode)> action)
{
    failedEndAction() = std::move(action);
}

void forgetFailedEnd()
{
    failedCode = 0;
}

} // namespace cc::os
