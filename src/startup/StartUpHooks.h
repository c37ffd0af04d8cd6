// What the start-up calls in subsystems that are built elsewhere: the format
// conversions of older database files, the copy of the calendar tables into
// MainZOTA and the master calendar service. Each subsystem installs its own
// function; until it has, the step does nothing.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <map>

namespace cc::startup {

// A hook that may wait (a box of its own, awaited) is a coroutine.
using AwaitedHook = std::function<QCoro::Task<>()>;

struct StartUpHooks {
    AwaitedHook convertLocalDatabasesIfOld;
    AwaitedHook convertServerDatabasesIfOld;
    std::function<void(const QString &source, const QString &target)> copyCalenderTables;
    AwaitedHook loadMasterCalendar;
    // Steps of the main window's load owned by other subsystems, by the name the
    // start-up upgrade sequence gives them ("EnsureTaxInvoiceParameter",
    // "RemoveGeneralRowsFromMultiCredit"); a step without one is passed over.
    std::map<QString, AwaitedHook> loadSteps;
};

StartUpHooks &startUpHooks();

// Each runs its hook when one is installed.
[[nodiscard]] QCoro::Task<> ConvertLocalDatabasesIfOld();
[[nodiscard]] QCoro::Task<> ConvertServerDatabasesIfOld();
void CopyCalenderTables(const QString &source, const QString &target);
[[nodiscard]] QCoro::Task<> loadMasterCalendar();

} // namespace cc::startup
