#include "startup/StartUpSequence.h"

#include "calendar/year/CalendarState.h"
#include "db/ComputerSetup.h"
#include "db/DatabaseFiles.h"
#include "platform/dataguard/DataGuard.h"
#include "platform/dataguard/PasswordPieces.h"
#include "platform/os/OperatingSystem.h"
#include "platform/os/PostedTurn.h"
#include "platform/os/StartSteps.h"
#include "platform/registry/RegionalSettings.h"
#include "platform/ui/MessageBox.h"
#include "startup/ComputerNameCheck.h"
#include "calendar/link/LinkPorts.h"
#include "startup/SetupFiles.h"
#include "startup/StartUpHooks.h"
#include "startup/StartValues.h"

#include <cstdio>

namespace cc::startup {

namespace {

constexpr int kStartRefused = 1;

// Steps up to the second reading of the set-up; false when the program ends.
QCoro::Task<bool> prepare(StartUpWindows &windows)
{
    // A signal that came before the start: nothing is begun.
    if (os::programEnding())
        co_return false;
    StartValues &values = startValues();
    values.IsWindowsNT = os::IsWindowsNT();
    values.ComputerName = os::ReadComputerName();
    // Held in a local, not in the condition, across the awaited box (GCC 12).
    const auto refusal = computerNameRefusal(values.ComputerName);
    if (refusal) {
        co_await ui::messageBox(*refusal, ui::Icon::Critical);
        windows.endProgram(kStartRefused);
        co_return false;
    }

    dataguard::DataGuard &guard = dataguard::DataGuard::instance();
    guard.PrepareGuard();
    values.InstallationCompanyName = guard.GuardCompanyName();
    values.dataSuffix = guard.GuardDataSuffix();
    values.versionTag = buildVersionTag(values.dataSuffix);
    values.InstructionToCloseReport = false;
    calendar::calendarState().infoCenterLoginPending = true;

    const registry::RegionalSettingsOutcome regional = co_await registry::ForceRegionalSettings();
    if (regional == registry::RegionalSettingsOutcome::EndProgram) {
        windows.endProgram(kStartRefused);
        co_return false;
    }
    values.PanelFirstShowing = true;
    dataguard::buildPasswordPieces();
    calendar::FillLinkPortTable();

    // A signal during a conversion stops it (the file stays in the older
    // format, converted again at the next start); from the signal on no step
    // begins, and the event loop ends the program.
    if (!os::startStepBegins(u"ConvertLocalDatabasesIfOld"))
        co_return false;
    co_await ConvertLocalDatabasesIfOld();
    if (!os::startStepBegins(u"ReadLocalComputerSetup"))
        co_return false;
    co_await db::ReadLocalComputerSetup();
    if (!os::startStepBegins(u"ConvertServerDatabasesIfOld"))
        co_return false;
    co_await ConvertServerDatabasesIfOld();
    if (os::programEnding())
        co_return false;
    closeAllWorkspaces();
    values.receivedMessageCounter = 0;
    co_await db::ReadLocalComputerSetup();
    co_return true;
}

} // namespace

void announceMainWindow()
{
    std::fprintf(stderr, "%s\n", kMainWindowOpenLine);
    std::fflush(stderr);
}

void reportStartFailure(const QString &why)
{
    std::fprintf(stderr, "ccserver: the start failed: %s\n", qPrintable(why));
    std::fflush(stderr);
}

QCoro::Task<> Main(StartUpWindows &windows)
{
    bool started = false;
    std::unique_ptr<PasswordPanelLogic> panel;
    // A set-up that cannot be read (a file held elsewhere, a damaged file)
    // ends the start: nothing can go on without it.
    const bool readable = co_await runDatabaseWork([&]() -> QCoro::Task<> {
        const bool prepared = co_await prepare(windows);
        if (!prepared)
            co_return;
        started = true;
        if (db::computerSetup().ComputerSetupCalender == kRoleWorkStation)
            co_return;
        panel = std::make_unique<PasswordPanelLogic>(windows.newServerRow());
        if (!os::startStepBegins(u"PasswordPanel")) {
            started = false;
            co_return;
        }
        co_await panel->load();
        if (db::computerSetup().ShowMasterServer != 0) {
            panel.reset();  // loaded, never shown
            if (!os::startStepBegins(u"CopyCalenderTables")) {
                started = false;
                co_return;
            }
            CopyCalenderTables(db::databasePath(db::DbFile::Current),
                               db::databasePath(db::DbFile::Main));
        }
    }());
    if (!readable) {
        // A set-up the end kept from being read is no refusal: the event loop
        // ends the program, which says why.
        if (!os::programEnding())
            windows.endProgram(kStartRefused);
        co_return;
    }
    if (!started || os::programEnding())
        co_return;  // prepare() has ended the program, or its end has begun
    if (db::computerSetup().ComputerSetupCalender == kRoleWorkStation) {
        co_await ui::messageBox(kWorkStationMessage, ui::Icon::Information);
        windows.endProgram(kStartRefused);
        co_return;
    }
    if (panel)
        windows.showPanel(std::move(panel));
    else
        windows.showMainWindow();
}

} // namespace cc::startup
