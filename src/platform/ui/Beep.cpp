#include "platform/ui/Beep.h"

#include <cstdio>

namespace cc::ui {

namespace {

std::function<void()> &installed()
{
    static std::function<void()> beeper;
    return beeper;
}

} // namespace

void beep()
{
    if (installed()) {
        installed()();
        return;
    }
    std::fputc('\a', stderr);
    std::fflush(stderr);
}

void setBeeper(std::function<void()> beeper)
{
    installed() = std::move(beeper);
}

} // namespace cc::ui
