/*
 * Connects the sign-in to its real sources: the users table, the general-ledger link and the
 * password window that the caller passes in. A local look-up opens the database first and ends
 * with nothing if there is no handle or no such user.
 */
#include "transfer/LocalSignInUsers.h"

#include "useridsvc/UserLookUp.h"

namespace cc::transfer {

QCoro::Task<std::optional<SignInUser>> findLocalSignInUser(std::shared_ptr<WindowDatabase> database, QString userId)
{
    const db::DatabasePtr handle = co_await database->open();
    if (!handle)
        co_return std::nullopt;
    const std::optional<useridsvc::UserSignInValues> user = useridsvc::findUserSignInValues(*handle, userId);
    if (!user)
        co_return std::nullopt;
    co_return SignInUser{user->description, user->password, user->hint, user->hintAnswer};
}

OperatorSignIn::Services signInServices(std::function<QCoro::Task<std::optional<QString>>()> askPassword)
{
    OperatorSignIn::Services services;
    services.generalLedger = generalLedgerLink;
    // The look-up function holds this handle, so repeated look-ups share it and it lives as long
    // as a copy of that function.
    auto database = std::make_shared<WindowDatabase>();
    services.findLocalUser = [database](QString userId) { return findLocalSignInUser(database, std::move(userId)); };
    services.askPassword = std::move(askPassword);
    return services;
}

} // namespace cc::transfer
