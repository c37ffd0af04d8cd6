// What the start-up calls in subsystems that are built elsewhere: the format
// conversions of older database files, the copy of the calendar tables into
// MainZOTA and the master calendar service. Each subsystem installs its own
// function; until it has, the step does nothing.
#pragma once

#include <QString>

#include <functional>
#include <map>

namespace cc::startup {

struct StartUpHooks {
    std::function<void()> convertLocalDatabasesIfOld;
    std::function<void()> convertServerDatabasesIfOld;
    std::function<void(const QString &source, const QString &target)> copyCalenderTables;
    std::function<void()> loadMasterCalendar;
    // Steps of the main window's load owned by other subsystems, by the name the
    // start-up upgrade sequence gives them ("EnsureTaxInvoiceParameter",
    // "RemoveGeneralRowsFromMultiCredit"); a step without one is passed over.
    std::map<QString, std::function<void()>> loadSteps;
};

StartUpHooks &startUpHooks();

// Each runs its hook when one is installed.
void ConvertLocalDatabasesIfOld();
void ConvertServerDatabasesIfOld();
void CopyCalenderTables(const QString &source, const QString &target);
void LoadMasterCalendar();

} // namespace cc::startup
