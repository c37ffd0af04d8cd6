// Where the main window stands on the screen, stored per computer in the table
// ScreenPosition of MainlocalZOTA (one row: state, left, top, width, height,
// 16-bit integers, places and sizes in 1/1440 inch).
#pragma once

#include <QString>

#include <optional>

namespace cc::engine {
class Database;
}

namespace cc::startup {

inline const QString kScreenPositionTable = QStringLiteral("ScreenPosition");
inline const QString kSaveScreenPositionQuestion =
    QStringLiteral("You have choosen to save this screen position. Are you sure to continue ?");

struct WindowPlace {
    int state = 0;  // 0 normal, 1 minimised, 2 maximised
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    bool operator==(const WindowPlace &) const = default;
};

// Makes the table from its declared layout: five columns and no index.
void CreateScreenPositionTable(engine::Database &database, const QString &name);

// The stored place to give the window; nothing when there was none, in which
// case the window's present place is stored.
std::optional<WindowPlace> RestoreScreenPosition(const WindowPlace &present);

// Stores the window's present place.
void SaveScreenPosition(const WindowPlace &present);

} // namespace cc::startup
