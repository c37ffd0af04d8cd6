/*
 * Asks the operator for the log-in password again and answers true when the caller must stop,
 * false when it may go on.
 */
#include "startup/ServerPasswordGate.h"

#include "db/PasswordFamilies.h"
#include "platform/ui/MessageBox.h"

namespace cc::startup {

QCoro::Task<bool> CheckServerPassword(PasswordPrompt &prompt)
{
    const QString loginPassword = db::LoginPassword().trimmed();
    if (loginPassword.isEmpty())
        co_return false;
    for (int wrong = 0;;) {
        co_await prompt.show();
        const PasswordDialogState &dialog = passwordDialog();
        if (dialog.cancelled)
            co_return true;
        if (dialog.result.trimmed() == loginPassword)
            co_return false;
        // The miss is counted before the comparison, so with a limit of 4 the first three misses
        // ask again and the fourth refuses.
        if (++wrong >= kServerPasswordTries) {
            co_await ui::messageBox(QStringLiteral("Sorry, You have made more than 3 times a 'Wrong Password' !.\r\n"
                                                   "Unable to continue."),
                                    ui::Icon::Critical);
            co_return true;
        }
        co_await ui::messageBox(kWrongServerPassword, ui::Icon::Exclamation);
    }
}

} // namespace cc::startup
