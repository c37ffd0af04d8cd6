// The change of the log-in password behind the panel's "CHANGE - PASSWORD".
#include "startup/PasswordPanelLogic.h"

#include "platform/dataguard/DataGuardBracket.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MessageBox.h"
#include "startup/SetupFiles.h"
#include "startup/SetupValues.h"

namespace cc::startup {

namespace {

void maintenanceBox(const QString &text, ui::Icon icon)
{
    ui::messageBox(text, icon, ui::Buttons::OK, std::nullopt, panel::kMaintenanceCaption);
}

} // namespace

bool PasswordPanelLogic::changePassword(PasswordPrompt &prompt)
{
    try {
        if (!proveCurrentPassword(prompt) || !askNewPassword(prompt))
            return false;
        ChangeDatabasePasswords(oldLoginPassword_, newLoginPassword_);
        setup().LoginPassword = newLoginPassword_;
        OpenedSetup master = EnsureMainComputerSetupRow();
        master.rows->moveFirst();
        master.rows->edit();
        master.rows->setValue(QStringLiteral("PasswordLama"), oldLoginPassword_);
        master.rows->update();
        master.rows->close();
    } catch (const db::DbError &error) {
        closeWorkspaceZero();
        maintenanceBox(error.description(), ui::Icon::Critical);
        return false;
    }
    setup().LoginPassword = newLoginPassword_;
    maintenanceBox(panel::kChanged, ui::Icon::Information);
    return true;
}

// Asks for the current password until MainZOTA opens exclusively with it;
// false when the operator gives none.
bool PasswordPanelLogic::proveCurrentPassword(PasswordPrompt &prompt)
{
    SetupValues &values = setup();
    for (;;) {
        oldLoginPassword_.clear();
        values.LoginPassword.clear();
        prompt.show();
        oldLoginPassword_ = passwordDialog().result;
        if (oldLoginPassword_.isEmpty())
            return false;
        values.LoginPassword = oldLoginPassword_;
        CreateDatabaseIfMissing(mainZotaPath(), platform::kMainFamilyMode);
        closeWorkspaceZero();
        try {
            openMainFamilyFile(mainZotaPath(), oldLoginPassword_, true);
        } catch (const db::DbError &) {
            maintenanceBox(panel::kWrongCurrent, ui::Icon::Critical);
            continue;
        }
        closeWorkspaceZero();
        return true;
    }
}

// Asks for the new password with its confirmation until it fits; false when
// the operator gives none.
bool PasswordPanelLogic::askNewPassword(PasswordPrompt &prompt)
{
    for (;;) {
        newLoginPassword_.clear();
        passwordDialog().mode = 1;
        prompt.show();
        newLoginPassword_ = passwordDialog().result;
        if (newLoginPassword_.isEmpty())
            return false;
        if (newLoginPassword_.size() <= panel::kMaxPasswordLength)
            return true;
        maintenanceBox(panel::kTooLong, ui::Icon::Critical);
    }
}

} // namespace cc::startup
