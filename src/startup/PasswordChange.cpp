// The change of the log-in password behind the panel's "CHANGE - PASSWORD".
#include "startup/PasswordPanelLogic.h"

#include "db/ComputerSetup.h"
#include "db/ComputerSetupTable.h"
#include "db/DatabaseFiles.h"
#include "db/DatabaseHandles.h"
#include "db/FileCreation.h"
#include "db/PasswordChange.h"
#include "db/PasswordFamilies.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/os/PostedTurn.h"
#include "platform/ui/MessageBox.h"
#include "startup/SetupFiles.h"

namespace cc::startup {

namespace {

QCoro::Task<> maintenanceBox(QString text, ui::Icon icon)
{
    co_await ui::messageBox(text, icon, ui::Buttons::OK, std::nullopt, panel::kMaintenanceCaption);
}

} // namespace

QCoro::Task<bool> PasswordPanelLogic::changePassword(PasswordPrompt &prompt)
{
    bool changed = false;
    QStringList changedFiles; // hold the new password
    co_await runDatabaseWork(
        [&]() -> QCoro::Task<> {
            const bool proved = co_await proveCurrentPassword(prompt);
            if (!proved)
                co_return;
            const bool chosen = co_await askNewPassword(prompt);
            if (!chosen)
                co_return;
            changedFiles = co_await db::ChangeDatabasePasswords(oldLoginPassword_, newLoginPassword_);
            if (!db::passwordChangeStepBegins(QStringLiteral("Confirm")))
                co_return; // the program's end: told below
            // The previous password is not kept: nothing reads it, and a password
            // is stored only where the log-in bypass needs it. The change has
            // left the field blank already; a row made here has it blank too.
            EnsureMainComputerSetupRow();
            engine::Recordset &rows = *db::programDatabases().SetupRecordset;
            rows.moveFirst();
            rows.edit();
            db::setSetupValue(rows, db::SetupColumn::OldPassword, QLatin1String(db::kBlankPassword));
            rows.update();
            rows.close();
            changed = true;
        }(),
        panel::kMaintenanceCaption);
    if (!changed) {
        // The files hold the new password, and what followed was cut by the
        // end (what it refused, clearing the previous password's field, the
        // change has done already) or failed with its own box: the change
        // stands, and a line says so.
        if (!changedFiles.isEmpty()) {
            db::setLoginPassword(newLoginPassword_);
            db::notePasswordChangedBeforeItsEnd(changedFiles, os::programEnding());
        }
        co_return false;
    }
    db::setLoginPassword(newLoginPassword_);
    co_await maintenanceBox(panel::kChanged, ui::Icon::Information);
    co_return true;
}

// Asks for the current password until MainZOTA opens exclusively with it;
// false when the operator gives none.
QCoro::Task<bool> PasswordPanelLogic::proveCurrentPassword(PasswordPrompt &prompt)
{
    const QString master = db::databasePath(db::DbFile::Main);
    // No pass begins once the program's end has begun: its password would be asked of no one.
    while (!os::programEnding()) {
        oldLoginPassword_.clear();
        db::setLoginPassword(QString());
        co_await prompt.show();
        oldLoginPassword_ = passwordDialog().result;
        if (oldLoginPassword_.isEmpty())
            co_return false;
        db::setLoginPassword(oldLoginPassword_);
        db::CreateDatabaseIfMissing(master, db::PasswordFamily::Main);
        closeWorkspaceZero();
        bool opened = true;
        try {
            openMainFamilyFile(master, true);
        } catch (const engine::DbError &error) {
            // Refused because the program ends: no wrong password.
            if (error.number() == engine::err::ProgramEnds)
                throw;
            opened = false;
        }
        if (!opened) {
            co_await maintenanceBox(panel::kWrongCurrent, ui::Icon::Critical);
            continue;
        }
        closeWorkspaceZero();
        co_return true;
    }
    co_return false;
}

// Asks for the new password with its confirmation until it fits; false when
// the operator gives none.
QCoro::Task<bool> PasswordPanelLogic::askNewPassword(PasswordPrompt &prompt)
{
    for (;;) {
        newLoginPassword_.clear();
        passwordDialog().mode = 1;
        co_await prompt.show();
        newLoginPassword_ = passwordDialog().result;
        if (newLoginPassword_.isEmpty())
            co_return false;
        if (newLoginPassword_.size() <= panel::kMaxPasswordLength)
            co_return true;
        co_await maintenanceBox(panel::kTooLong, ui::Icon::Critical);
    }
}

} // namespace cc::startup
