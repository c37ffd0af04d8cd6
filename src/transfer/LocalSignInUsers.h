// The directories of the sign-in as the windows use them: the users table of
// the current database, read through a handle of the sign-in's own, and the
// general-ledger module of the module map.
#pragma once

#include "transfer/OperatorSignIn.h"
#include "transfer/WindowDatabase.h"

#include <memory>

namespace cc::transfer {

// The user of `userId`; nothing when the database cannot be opened, the table
// is missing or holds no such user.
QCoro::Task<std::optional<SignInUser>> findLocalSignInUser(std::shared_ptr<WindowDatabase> database, QString userId);

// The services of a window's sign-in with the password window given.
OperatorSignIn::Services signInServices(std::function<QCoro::Task<std::optional<QString>>()> askPassword);

} // namespace cc::transfer
