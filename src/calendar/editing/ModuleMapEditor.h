// The module map and the registered work-stations as the calendar window
// edits them. The map's twelve rows (address and link password of each
// module) are loaded when the window opens and stored only by Save-Exit; a
// work-station is added or removed at once. What may show a box (a file that
// does not open, a refusal) is a coroutine that awaits it.
#pragma once

#include "calendar/modulemap/ModuleMap.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace cc::engine {
class Database;
}

namespace cc::calendar {

// One row of the map frame.
struct ModuleMapEntry {
    QString address;   // at most 15 characters
    QString password;  // at most 8 characters
    QString result;    // the last link test's result, "<-- Click" before any

    bool operator==(const ModuleMapEntry &) const = default;
};

// The longest work-station name `ComputerTCPIP` holds (with its trailing blank).
inline constexpr int kWorkStationNameWidth = 14;

class ModuleMapEditor {
public:
    ModuleMapEditor();

    std::array<ModuleMapEntry, kModuleCount> &entries() { return entries_; }
    const std::array<ModuleMapEntry, kModuleCount> &entries() const { return entries_; }

    // `LoadModuleMap`: the rows of the stored map fill the boxes; a map that
    // cannot be read leaves them as they are.
    [[nodiscard]] QCoro::Task<> LoadModuleMap();
    // `SaveModuleMap`.
    [[nodiscard]] QCoro::Task<> SaveModuleMap();

    // --- Registered work-stations ---
    QString &nameBox() { return nameBox_; }
    QString &passwordBox() { return passwordBox_; }
    const QStringList &registeredNames() const { return names_; }
    int selectedName() const { return selected_; }  // -1: none

    // "&Add New": the name box's work-station, refused when it is there
    // already (names compared trimmed) or longer than 14 characters.
    [[nodiscard]] QCoro::Task<> addWorkStation();
    // "Re&move": the work-station named as the list's selected entry.
    [[nodiscard]] QCoro::Task<> removeWorkStation();
    // `FillWorkStationList`: the names and passwords in stored order, the
    // last one selected.
    [[nodiscard]] QCoro::Task<> FillWorkStationList();
    // Choosing an entry of the list fills the name and password boxes.
    void selectWorkStation(int index);

private:
    std::array<ModuleMapEntry, kModuleCount> entries_;
    QString nameBox_;
    QString passwordBox_;
    QStringList names_;
    QStringList passwords_;
    int selected_ = -1;
};

} // namespace cc::calendar
