// Turns taken often in this process for as long as the object lives: every
// slice 1 ms ([Server] TurnSliceMilliseconds) and every unit of a long work
// standing still `pause` ([Server] TestPauseMicroseconds), so that the work
// of a small fixture waits for its turns as that of a much larger file would.
// Both settings are removed again afterwards.
#pragma once

#include "platform/settings/Settings.h"

#include <QString>

#include <chrono>

namespace cc::test {

class TurnsTakenOften {
public:
    explicit TurnsTakenOften(std::chrono::microseconds pause)
    {
        cc::settings::Settings::setValue(QStringLiteral("Server/TurnSliceMilliseconds"), 1);
        cc::settings::Settings::setValue(QStringLiteral("Server/TestPauseMicroseconds"), qint64(pause.count()));
    }
    ~TurnsTakenOften()
    {
        cc::settings::Settings::remove(QStringLiteral("Server/TestPauseMicroseconds"));
        cc::settings::Settings::remove(QStringLiteral("Server/TurnSliceMilliseconds"));
    }
    TurnsTakenOften(const TurnsTakenOften &) = delete;
    TurnsTakenOften &operator=(const TurnsTakenOften &) = delete;
};

} // namespace cc::test
