#include "startup/PasswordPanelLogic.h"

#include "db/ComputerSetup.h"
#include "db/DatabaseFiles.h"
#include "db/FileCreation.h"
#include "db/PasswordFamilies.h"
#include "platform/engine/DbError.h"
#include "platform/os/PostedTurn.h"
#include "platform/os/StartSteps.h"
#include "platform/ui/MessageBox.h"
#include "calendar/link/LinkPorts.h"
#include "startup/SetupFiles.h"
#include "startup/StartUpHooks.h"
#include "startup/StartValues.h"

namespace cc::startup {

PasswordPanelLogic::PasswordPanelLogic(NewServerRow newServer)
    : newServer_(std::move(newServer))
{
}

QCoro::Task<PanelLook> PasswordPanelLogic::load()
{
    look_ = PanelLook{};
    if (db::computerSetup().ComputerSetupCalender == kRoleNotSetUp) {
        firstTimeSetup_ = true;
        look_.firstTimeSetup = true;
        look_.loginButtonCaption = panel::kMakeServerButton;
    } else {
        firstTimeSetup_ = false;
        look_.loginButtonCaption = panel::kLoginButton;
        look_.changeButtonVisible = true;
        calendar::FillLinkPortTable();
        co_await db::ReadLocalComputerSetup();
    }
    if (!startValues().PanelFirstShowing)
        look_.changeButtonVisible = false;
    co_return PanelLook(look_);  // a copy: co_return of the member would move it out
}

QCoro::Task<LoginOutcome> PasswordPanelLogic::loginOrSetup(PasswordPrompt &prompt)
{
    bool firstTimeMode = false;
    if (firstTimeSetup_) {
        const ui::Answer answer =
            co_await ui::messageBox(panel::kMakeServerQuestion, ui::Icon::Question, ui::Buttons::YesNo, ui::Answer::No);
        if (answer != ui::Answer::Yes)
            co_return LoginOutcome::Unchanged;
        passwordDialog().mode = 1;
        firstTimeMode = true;
    } else {
        passwordDialog().mode = 0;
    }
    // When the set-up files can be neither opened nor made, this try ends.
    LoginOutcome outcome = LoginOutcome::Unchanged;
    co_await runDatabaseWork([&]() -> QCoro::Task<> { outcome = co_await loginPasses(prompt, firstTimeMode); }());
    // The end came while the panel worked or waited (it answered a box as its
    // Esc key, closed the password window, refused a file): what the panel
    // made of that is no outcome to act on.
    if (os::programEnding())
        co_return LoginOutcome::ProgramEnds;
    co_return outcome;
}

QCoro::Task<LoginOutcome> PasswordPanelLogic::loginPasses(PasswordPrompt &prompt, bool firstTimeMode)
{
    const QString master = db::databasePath(db::DbFile::Main);
    // No pass begins once the program's end has begun: its password would be asked of no one.
    while (!os::programEnding()) {
        db::setLoginPassword(QString());
        os::startMomentComes(u"PasswordForm");
        if (passwordDialog().mode == 0)
            co_await prompt.show(panel::kLoginCaption, panel::kLoginLabel);
        else
            co_await prompt.show();
        db::setLoginPassword(passwordDialog().result);
        if (passwordDialog().result.isEmpty())
            co_return LoginOutcome::Unchanged;

        ExistingDatabases existing;
        if (firstTimeMode) {
            existing = co_await CheckExistingDatabasesForNewServer();
            if (existing.retry) {
                passwordDialog().mode = 1;
                continue;
            }
        }
        // A refusal of the program's end leaves the passes (runDatabaseWork tells nothing of it).
        db::CreateDatabaseIfMissing(master, db::PasswordFamily::Main);
        bool opened = true;
        try {
            openMainFamilyFile(master, false);
        } catch (const engine::DbError &error) {
            if (error.number() == engine::err::ProgramEnds)
                throw;
            opened = false;
        }
        if (!opened) {
            co_await ui::messageBox(panel::kWrongLogin, ui::Icon::Critical, ui::Buttons::OK, std::nullopt,
                                    panel::kLoginCaption);
            continue;
        }
        if (existing.copy)
            CopyCalenderTables(db::databasePath(db::DbFile::Current), master);
        os::startMomentComes(u"GetCalenderParameter");
        GetCalenderParameter(newServer_);
        if (db::computerSetup().ComputerSetupCalender == kRoleServer) {
            os::startMomentComes(u"ServerMASTER");
            co_await loadMasterCalendar();
            co_return LoginOutcome::MainWindow;
        }
        co_return LoginOutcome::PanelClosed;
    }
    co_return LoginOutcome::ProgramEnds;
}

} // namespace cc::startup
