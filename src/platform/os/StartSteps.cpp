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

bool startIsDone = false;

void writeStartLine(const QString &line)
{
    std::fprintf(stderr, "ccserver: %s\n", qPrintable(line));
    std::fflush(stderr);
}

// The name of the step or moment held for the tests; empty without the setting.
QString heldPoint()
{
    return settings::Settings::value(QStringLiteral("Test/HoldStartBefore")).toString();
}

// The tests' hold before the point `name` (a step or a moment) of the
// sequence of steps named `sequence`.
void holdBefore(QStringView sequence, const QString &heldName, QStringView name)
{
    if (name != heldName)
        return;
    writeStartLine(QStringLiteral("the %1 holds before %2").arg(sequence, heldName));
    // Blocking, not a wait in the event loop: the loop takes no signal meanwhile.
    const QDeadlineTimer until(kLongestHold);
    while (!terminationRequested() && !until.hasExpired())
        QThread::msleep(kHoldPollMs);
}

} // namespace

bool heldStepBegins(QStringView sequence, const QString &held, QStringView name)
{
    if (held.isEmpty())
        return !programEnding();
    holdBefore(sequence, held, name);
    const bool begins = !programEnding();
    // A step the end keeps from beginning has a line of its own, which no test
    // takes for a step begun.
    writeStartLine(begins ? QStringLiteral("%1 step %2").arg(sequence, name)
                          : QStringLiteral("the %1 ends before %2").arg(sequence, name));
    return begins;
}

bool startStepBegins(QStringView name)
{
    return heldStepBegins(u"start", heldPoint(), name);
}

void startMomentComes(QStringView name)
{
    heldMomentComes(u"start", heldPoint(), name);
}

void heldMomentComes(QStringView sequence, const QString &held, QStringView name)
{
    if (held.isEmpty())
        return;
    writeStartLine(QStringLiteral("%1 moment %2").arg(sequence, name));
    holdBefore(sequence, held, name);
}

void noteStartDone()
{
    startIsDone = true;
}

bool startDone()
{
    return startIsDone;
}

} // namespace cc::os
