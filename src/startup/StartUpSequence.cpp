#include "startup/StartUpSequence.h"

#include "platform/dataguard/DataGuard.h"
#include "platform/dataguard/PasswordPieces.h"
#include "platform/db/DbError.h"
#include "platform/os/OperatingSystem.h"
#include "platform/registry/RegionalSettings.h"
#include "platform/ui/MessageBox.h"
#include "startup/ComputerNameCheck.h"
#include "startup/LinkPorts.h"
#include "startup/SetupFiles.h"
#include "startup/SetupValues.h"
#include "startup/StartUpHooks.h"
#include "startup/StartValues.h"

#include <cstdio>

namespace cc::startup {

namespace {

constexpr int kStartRefused = 1;

// Steps up to the second reading of the set-up; false when the program ends.
bool prepare(StartUpWindows &windows)
{
    StartValues &values = startValues();
    values.IsWindowsNT = platform::IsWindowsNT();
    values.ComputerName = platform::ReadComputerName();
    if (const auto refusal = computerNameRefusal(values.ComputerName)) {
        ui::messageBox(*refusal, ui::Icon::Critical);
        windows.endProgram(kStartRefused);
        return false;
    }

    platform::DataGuard &guard = platform::DataGuard::instance();
    guard.PrepareGuard();
    values.InstallationCompanyName = guard.GuardCompanyName();
    values.DataSuffix = guard.GuardDataSuffix();
    values.VersionTag = BuildVersionTag(values.DataSuffix);
    values.InstructionToCloseReport = false;
    values.InfoCenterLoginPending = true;

    if (platform::ForceRegionalSettings() == platform::RegionalSettingsOutcome::EndProgram) {
        windows.endProgram(kStartRefused);
        return false;
    }
    values.PanelFirstShowing = true;
    platform::BuildPasswordPieces();
    FillLinkPortTable();

    ConvertLocalDatabasesIfOld();
    ReadLocalComputerSetup();
    ConvertServerDatabasesIfOld();
    closeAllWorkspaces();
    values.ReceivedMessageCounter = 0;
    ReadLocalComputerSetup();
    return true;
}

} // namespace

void announceMainWindow()
{
    std::fprintf(stderr, "%s\n", kMainWindowOpenLine);
    std::fflush(stderr);
}

void Main(StartUpWindows &windows)
{
    try {
        if (!prepare(windows))
            return;
        if (setup().ComputerSetupCalender == kRoleWorkStation) {
            ui::messageBox(kWorkStationMessage, ui::Icon::Information);
            windows.endProgram(kStartRefused);
            return;
        }
        auto panel = std::make_unique<PasswordPanelLogic>(windows.newServerRow());
        panel->load();
        if (setup().ShowMasterServer == 0) {
            windows.showPanel(std::move(panel));
            return;
        }
        CopyCalenderTables(currentDatabasePath(), mainZotaPath());
        windows.showMainWindow();
    } catch (const db::DbError &error) {
        // This computer's set-up cannot be read (a file held elsewhere, a
        // damaged file): nothing can go on without it.
        ui::messageBox(error.description(), ui::Icon::Critical);
        windows.endProgram(kStartRefused);
    }
}

} // namespace cc::startup
