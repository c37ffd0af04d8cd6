/*
 * Sends each beep to the installed beeper, looked up anew at every call, or else writes the bell
 * character to standard error.
 */
#include "platform/ui/Beep.h"

#include <cstdio>

namespace cc::ui {

namespace {

std::function<void()> &installedBeeper()
{
    static std::function<void()> beeper;
    return beeper;
}

} // namespace

void beep()
{
    if (installedBeeper()) {
        installedBeeper()();
        return;
    }
    std::fputc('\a', stderr);
    std::fflush(stderr);
}

void setBeeper(std::function<void()> beeper)
{
    installedBeeper() = std::move(beeper);
}

} // namespace cc::ui
