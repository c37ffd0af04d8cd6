#include "startup/PasswordPanelLogic.h"

#include "db/ComputerSetup.h"
#include "db/DatabaseFiles.h"
#include "db/FileCreation.h"
#include "db/PasswordFamilies.h"
#include "platform/db/DbError.h"
#include "platform/ui/MessageBox.h"
#include "startup/LinkPorts.h"
#include "startup/SetupFiles.h"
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
    if (dbaccess::computerSetup().ComputerSetupCalender == kRoleNotSetUp) {
        firstTimeSetup_ = true;
        look_.firstTimeSetup = true;
        look_.loginButtonCaption = panel::kMakeServerButton;
    } else {
        firstTimeSetup_ = false;
        look_.loginButtonCaption = panel::kLoginButton;
        look_.changeButtonVisible = true;
        FillLinkPortTable();
        dbaccess::ReadLocalComputerSetup();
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
    // When the set-up files can be neither opened nor made, this try ends.
    LoginOutcome outcome = LoginOutcome::Unchanged;
    runDatabaseWork([&] { outcome = loginPasses(prompt, firstTimeMode); });
    return outcome;
}

LoginOutcome PasswordPanelLogic::loginPasses(PasswordPrompt &prompt, bool firstTimeMode)
{
    const QString master = dbaccess::databasePath(dbaccess::DbFile::Main);
    for (;;) {
        dbaccess::setLoginPassword(QString());
        if (passwordDialog().mode == 0)
            prompt.show(panel::kLoginCaption, panel::kLoginLabel);
        else
            prompt.show();
        dbaccess::setLoginPassword(passwordDialog().result);
        if (passwordDialog().result.isEmpty())
            return LoginOutcome::Unchanged;

        ExistingDatabases existing;
        if (firstTimeMode) {
            existing = CheckExistingDatabasesForNewServer();
            if (existing.retry) {
                passwordDialog().mode = 1;
                continue;
            }
        }
        dbaccess::CreateDatabaseIfMissing(master, dbaccess::PasswordFamily::Main);
        try {
            openMainFamilyFile(master, false);
        } catch (const db::DbError &) {
            ui::messageBox(panel::kWrongLogin, ui::Icon::Critical, ui::Buttons::OK, std::nullopt, panel::kLoginCaption);
            continue;
        }
        if (existing.copy)
            CopyCalenderTables(dbaccess::databasePath(dbaccess::DbFile::Current), master);
        GetCalenderParameter(newServer_);
        if (dbaccess::computerSetup().ComputerSetupCalender == kRoleServer) {
            LoadMasterCalendar();
            return LoginOutcome::MainWindow;
        }
        return LoginOutcome::PanelClosed;
    }
}

} // namespace cc::startup
