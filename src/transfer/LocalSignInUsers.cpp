#include "transfer/LocalSignInUsers.h"

#include "platform/engine/DbError.h"
#include "useridsvc/UsersTable.h"

namespace cc::transfer {

QCoro::Task<std::optional<SignInUser>> findLocalSignInUser(std::shared_ptr<WindowDatabase> database, QString userId)
{
    const db::DatabasePtr handle = co_await database->open();
    if (!handle || userId.isEmpty())
        co_return std::nullopt;
    try {
        const std::optional<useridsvc::UserAccount> account = useridsvc::findUserAccount(*handle, userId);
        if (!account)
            co_return std::nullopt;
        co_return SignInUser{account->description.trimmed(), account->password.trimmed(), account->hint.trimmed(),
                             account->hintAnswer.trimmed()};
    } catch (const engine::DbError &) {
        co_return std::nullopt;
    }
}

OperatorSignIn::Services signInServices(std::function<QCoro::Task<std::optional<QString>>()> askPassword)
{
    OperatorSignIn::Services services;
    services.generalLedger = generalLedgerLink;
    auto database = std::make_shared<WindowDatabase>();
    services.findLocalUser = [database](QString userId) { return findLocalSignInUser(database, std::move(userId)); };
    services.askPassword = std::move(askPassword);
    return services;
}

} // namespace cc::transfer
