// The table of user accounts, CCUsersFile with the data suffix, in the current
// database. Every user ID reaches SQL as a bound parameter; user IDs compare as
// the engine compares text (letter case and trailing blanks do not count). Every
// function raises the engine's DbError when the table cannot be read or written.
#pragma once

#include "db/RowCopy.h"
#include "useridsvc/UserRecords.h"

#include <QString>

#include <optional>
#include <vector>

namespace cc::engine {
class Database;
}

namespace cc::useridsvc {

// "CCUsersFile" and the installation's data suffix.
QString usersTableName();

// Which member of an account holds which column (an empty user ID is refused by
// the engine); the wire records of an account use the same names for their fields.
const cc::db::RowCopy<UserAccount> &accountColumns();

// `CreateUsersTable`: the table and its index, from the declared layout.
void CreateUsersTable(cc::engine::Database &db, const QString &tableName);

// Add or update: edits the first row of the user ID, or adds one; the table is
// created when it is missing. Empty texts are stored as no value (the columns
// take no zero-length text), except the user ID, which must not be empty.
void saveUserAccount(cc::engine::Database &db, const UserAccount &account);

// The first row of the user ID; nothing when there is none or no table.
std::optional<UserAccount> findUserAccount(cc::engine::Database &db, const QString &userId);

// Deletes the first row of the user ID; false when there is none. A missing
// table raises.
bool deleteUserAccount(cc::engine::Database &db, const QString &userId);

// Every account in ascending order of UserID; empty when there is no table.
std::vector<UserAccount> allUserAccounts(cc::engine::Database &db);

} // namespace cc::useridsvc
