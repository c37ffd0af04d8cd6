// The server-password gate in front of the main window's maintenance menus:
// the operator types the log-in password again, with four tries.
#pragma once

#include "startup/PasswordDialog.h"

namespace cc::startup {

inline const QString kWrongServerPassword = QStringLiteral("Wrong password !");
inline constexpr int kServerPasswordTries = 4;

// True when the operator was refused or cancelled (PasswordDenied). Nothing is
// asked while the log-in password is empty.
[[nodiscard]] QCoro::Task<bool> CheckServerPassword(PasswordPrompt &prompt);

} // namespace cc::startup
