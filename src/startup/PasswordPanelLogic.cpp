#include "startup/PasswordPanelLogic.h"

#include "platform/dataguard/DataGuardBracket.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/ui/MessageBox.h"
#include "startup/LinkPorts.h"
#include "startup/SetupFiles.h"
#include "startup/SetupValues.h"
#include "startup/StartUpHooks.h"
#include "startup/StartValues.h"

namespace cc::startup {

PasswordPanelLogic::PasswordPanelLogic(NewServerRow newServer)
    : newServer_(std::move(newServer))
{
}

PanelLook PasswordPanelLogic::load()
{
    look_ = PanelLook{};
    if (setup().ComputerSetupCalender == kRoleNotSetUp) {
        firstTimeSetup_ = true;
        look_.firstTimeSetup = true;
        look_.loginButtonCaption = panel::kMakeServerButton;
    } else {
        firstTimeSetup_ = false;
        look_.loginButtonCaption = panel::kLoginButton;
        look_.changeButtonVisible = true;
        FillLinkPortTable();
        ReadLocalComputerSetup();
    }
    if (!startValues().PanelFirstShowing)
        look_.changeButtonVisible = false;
    return look_;
}

LoginOutcome PasswordPanelLogic::loginOrSetup(PasswordPrompt &prompt)
{
    bool firstTimeMode = false;
    if (firstTimeSetup_) {
        if (ui::messageBox(panel::kMakeServerQuestion, ui::Icon::Question, ui::Buttons::YesNo, ui::Answer::No)
            != ui::Answer::Yes)
            return LoginOutcome::Unchanged;
        passwordDialog().mode = 1;
        firstTimeMode = true;
    } else {
        passwordDialog().mode = 0;
    }
    try {
        return loginPasses(prompt, firstTimeMode);
    } catch (const db::DbError &error) {
        // The set-up files could be neither opened nor made: give up this try.
        closeWorkspaceZero();
        ui::messageBox(error.description(), ui::Icon::Critical);
        return LoginOutcome::Unchanged;
    }
}

LoginOutcome PasswordPanelLogic::loginPasses(PasswordPrompt &prompt, bool firstTimeMode)
{
    SetupValues &values = setup();
    for (;;) {
        values.LoginPassword.clear();
        if (passwordDialog().mode == 0)
            prompt.show(panel::kLoginCaption, panel::kLoginLabel);
        else
            prompt.show();
        values.LoginPassword = passwordDialog().result;
        if (values.LoginPassword.isEmpty())
            return LoginOutcome::Unchanged;

        ExistingDatabases existing;
        if (firstTimeMode) {
            existing = CheckExistingDatabasesForNewServer(values.LoginPassword);
            if (existing.retry) {
                passwordDialog().mode = 1;
                continue;
            }
        }
        CreateDatabaseIfMissing(mainZotaPath(), platform::kMainFamilyMode);
        try {
            openMainFamilyFile(mainZotaPath(), values.LoginPassword, false);
        } catch (const db::DbError &) {
            ui::messageBox(panel::kWrongLogin, ui::Icon::Critical, ui::Buttons::OK, std::nullopt, panel::kLoginCaption);
            continue;
        }
        if (existing.copy)
            CopyCalenderTables(currentDatabasePath(), mainZotaPath());
        GetCalenderParameter(newServer_);
        if (values.ComputerSetupCalender == kRoleServer) {
            LoadMasterCalendar();
            return LoginOutcome::MainWindow;
        }
        return LoginOutcome::PanelClosed;
    }
}

} // namespace cc::startup
