#include "platform/os/StartSteps.h"

#include "platform/os/PostedTurn.h"
#include "platform/os/TerminationSignals.h"
#include "platform/settings/Settings.h"

#include <QDeadlineTimer>
#include <QString>
#include <QThread>

#include <chrono>
#include <cstdio>

namespace cc::os {

namespace {

constexpr std::chrono::minutes kLongestHold{1};
constexpr unsigned long kHoldPollMs = 2;

void writeStartLine(const QString &line)
{
    std::fprintf(stderr, "ccserver: %s\n", qPrintable(line));
    std::fflush(stderr);
}

// The tests' line of the step, and their hold before it.
void startStepComes(QStringView name)
{
    const QString heldStep = settings::Settings::value(QStringLiteral("Test/HoldStartBefore")).toString();
    if (heldStep.isEmpty())
        return;
    writeStartLine(QStringLiteral("start step ") + name.toString());
    if (name != heldStep)
        return;
    writeStartLine(QStringLiteral("the start holds before ") + heldStep);
    // Blocking, not a wait in the event loop: the loop takes no signal meanwhile.
    const QDeadlineTimer until(kLongestHold);
    while (!terminationRequested() && !until.hasExpired())
        QThread::msleep(kHoldPollMs);
}

} // namespace

bool startStepBegins(QStringView name)
{
    startStepComes(name);
    return !programEnding();
}

} // namespace cc::os
