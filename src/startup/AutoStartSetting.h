// Whether Windows starts the server by itself, and with which priority: the
// program's path in one of two registry values under HKEY_LOCAL_MACHINE (kept
// in the settings file, as every registry value here). Only the older Windows
// family reads them, so the menu item is offered there alone.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace cc::startup {

inline constexpr auto kRunServicesKey = "Software\\Microsoft\\Windows\\CurrentVersion\\RunServices";
inline constexpr auto kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr auto kHighestValue = "ZUKModule";
inline constexpr auto kRegularValue = "ZUKCC";

enum class StartPriority { Highest = 0, Regular = 1, None = 2 };

// False on the NT family.
bool autoStartMenuEnabled();

class AutoStartSetting {
public:
    // ShowAutoStartSetting: reads both values once.
    AutoStartSetting();

    QString highestText() const { return shownHighest_; }
    QString regularText() const { return regularText_; }
    StartPriority selected() const { return selected_; }

    // Save Setting: asks "Are you sure to save this setting ?"; with OK writes
    // the choice and answers true (the window closes), else writes nothing.
    [[nodiscard]] QCoro::Task<bool> save(StartPriority choice);

private:
    QString shownHighest_;  // ZUKModule as read at load
    QString regularText_;
    StartPriority selected_ = StartPriority::Highest;
};

} // namespace cc::startup
