#include "startup/ServerPasswordGate.h"

#include "db/PasswordFamilies.h"
#include "platform/ui/MessageBox.h"

namespace cc::startup {

bool CheckServerPassword(PasswordPrompt &prompt)
{
    const QString loginPassword = dbaccess::LoginPassword().trimmed();
    if (loginPassword.isEmpty())
        return false;
    for (int wrong = 0;;) {
        prompt.show();
        const PasswordDialogState &dialog = passwordDialog();
        if (dialog.cancelled)
            return true;
        if (dialog.result.trimmed() == loginPassword)
            return false;
        if (++wrong >= kServerPasswordTries) {
            ui::messageBox(QStringLiteral("Sorry, You have made more than 3 times a 'Wrong Password' !.\r\n"
                                          "Unable to continue."),
                           ui::Icon::Critical);
            return true;
        }
        ui::messageBox(kWrongServerPassword, ui::Icon::Exclamation);
    }
}

} // namespace cc::startup
