// What the other folders may read of the users table (CCUsersFile): the values
// with which an operator signs in to a transfer window. The table itself stays
// the user-ID service's own (UsersTable.h).
#pragma once

#include <QString>

#include <optional>

namespace cc::engine {
class Database;
}

namespace cc::useridsvc {

struct UserSignInValues {
    QString description;
    QString password;
    QString hint;
    QString hintAnswer;
};

// The user's values, each trimmed; nothing when the table is missing, holds no
// such user, or cannot be read.
std::optional<UserSignInValues> findUserSignInValues(engine::Database &db, const QString &userId);

} // namespace cc::useridsvc
