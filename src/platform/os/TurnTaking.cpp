#include "platform/os/TurnTaking.h"

#include "platform/settings/Settings.h"

#include <QCoro/QCoroTimer>

#include <algorithm>
#include <thread>

namespace cc::os {

namespace {

std::chrono::microseconds pauseSetting(const QString &key)
{
    bool ok = false;
    const int us = cc::settings::Settings::value(key, 0).toInt(&ok);
    return std::chrono::microseconds(ok ? std::clamp(us, 0, 1000000) : 0);
}

} // namespace

std::chrono::milliseconds turnSlice()
{
    bool ok = false;
    const int ms = cc::settings::Settings::value(QStringLiteral("Server/TurnSliceMilliseconds"), 30).toInt(&ok);
    return std::chrono::milliseconds(ok ? std::max(ms, 1) : 30);
}

void writeStepTestPause()
{
    // Stands for a write that takes long, not for a wait: the thread serves no one meanwhile.
    const std::chrono::microseconds pause = pauseSetting(QStringLiteral("Server/TestWritePauseMicroseconds"));
    if (pause.count() > 0)
        std::this_thread::sleep_for(pause);
}

TurnTaking::TurnTaking() : TurnTaking(turnSlice())
{
    testPause_ = pauseSetting(QStringLiteral("Server/TestPauseMicroseconds"));
}

TurnTaking::TurnTaking(std::chrono::milliseconds slice) : slice_(std::max(slice, std::chrono::milliseconds(1)))
{
    sinceSuspended_.start();
}

bool TurnTaking::due() const
{
    return sinceSuspended_.elapsed() >= slice_.count();
}

QCoro::Task<> TurnTaking::offer()
{
    if (!due())
        co_return;
    ++turnsGiven_;
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    sinceSuspended_.start();
}

void TurnTaking::suspended()
{
    sinceSuspended_.start();
}

void TurnTaking::pause() const
{
    // Stands for work that takes long, not for a wait: the thread serves no one meanwhile.
    if (testPause_.count() > 0)
        std::this_thread::sleep_for(testPause_);
}

} // namespace cc::os
