/*
 * Fetches one user's sign-in values through findUserAccount and turns a database error into an
 * empty result, the same as for an unknown user.
 */
#include "useridsvc/UserLookUp.h"

#include "platform/engine/DbError.h"
#include "useridsvc/UsersTable.h"

namespace cc::useridsvc {

std::optional<UserSignInValues> findUserSignInValues(engine::Database &db, const QString &userId)
{
    // An empty ID is answered without touching the database.
    if (userId.isEmpty())
        return std::nullopt;
    try {
        const std::optional<UserAccount> account = findUserAccount(db, userId);
        if (!account)
            return std::nullopt;
        return UserSignInValues{account->description.trimmed(), account->password.trimmed(),
                                account->hint.trimmed(), account->hintAnswer.trimmed()};
    } catch (const engine::DbError &) {
        // Exceptions of other types still reach the caller.
        return std::nullopt;
    }
}

} // namespace cc::useridsvc
