/*
 * Reads and writes user accounts through recordsets of the engine, one function per operation. The
 * single-account functions share one query by user ID, and accountColumns carries the values
 * between an account and the current row in both directions. A missing table is treated by
 * purpose: saving creates it, the lookups report nothing found, and deleting lets the error
 * through. Other engine errors reach the caller unchanged.
 */
#include "useridsvc/UsersTable.h"

#include "db/DatabaseFiles.h"
#include "db/RowCopy.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "schema/TableCreation.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

namespace cc::useridsvc {


namespace {

using cc::engine::Recordset;
using cc::engine::RecordsetType;

// The table name is spliced into the text because SQL cannot bind a name; the one placeholder
// takes the user ID.
QString selectByUserId()
{
    return QLatin1String("Select * from ") + usersTableName() + QLatin1String(" Where UserID = ?");
}

// The rows of one user ID; nothing when the table is missing.
std::shared_ptr<Recordset> rowsOf(cc::engine::Database &db, const QString &userId, RecordsetType type)
{
    try {
        return db.openRecordset(selectByUserId(), type, {userId});
    } catch (const cc::engine::DbError &error) {
        // Only the missing table becomes a null result; any other error is thrown on, so callers
        // may read null as "no table yet".
        if (!cc::engine::isMissingTable(error))
            throw;
    }
    return {};
}

} // namespace

const cc::db::RowCopy<UserAccount> &accountColumns()
{
    // Built once, on the first call. Reading and writing share this list, so a column left out
    // here would be neither stored nor loaded.
    static const cc::db::RowCopy<UserAccount> columns(cc::schema::usersLayout(),
                                                      {{"UserID", &UserAccount::userId, cc::db::EmptyText::Refused},
                                                       {"Description", &UserAccount::description},
                                                       {"UserPassword", &UserAccount::password},
                                                       {"UserHint", &UserAccount::hint},
                                                       {"UserHintAnswer", &UserAccount::hintAnswer},
                                                       {"UserMasterKey", &UserAccount::masterKey},
                                                       {"LastUpdate", &UserAccount::lastUpdate},
                                                       {"PersenAuthorized", &UserAccount::persenAuthorized}});
    return columns;
}

namespace {

} // namespace

QString usersTableName()
{
    // The suffix is asked for on every call, so the name follows it if it changes.
    return cc::schema::tableName(cc::schema::usersLayout(), cc::db::dataSuffix());
}

void CreateUsersTable(cc::engine::Database &db, const QString &tableName)
{
    cc::schema::createTable(db, cc::schema::usersLayout(), tableName);
}

void saveUserAccount(cc::engine::Database &db, const UserAccount &account)
{
    std::shared_ptr<Recordset> rows = rowsOf(db, account.userId, RecordsetType::Dynaset);
    if (!rows) {
        // The first add on this database: create the table, then open once more.
        CreateUsersTable(db, usersTableName());
        // Opened directly and not through rowsOf, so a failure here raises and rows cannot be null
        // from a missing table below.
        rows = db.openRecordset(selectByUserId(), RecordsetType::Dynaset, {account.userId});
    }
    if (rows->eof()) {
        rows->addNew();
    } else {
        rows->moveFirst();
        rows->edit();
    }
    // Both branches have made a row ready for writing, so the values go in now and update stores
    // them last.
    accountColumns().write(account, *rows);
    rows->update();
    rows->close();
}

std::optional<UserAccount> findUserAccount(cc::engine::Database &db, const QString &userId)
{
    const std::shared_ptr<Recordset> rows = rowsOf(db, userId, RecordsetType::Snapshot);
    // The null test must come first, since there is no recordset to ask for eof when the table is
    // missing.
    if (!rows || rows->eof())
        return std::nullopt;
    rows->moveFirst();
    // The account is copied out while the recordset is still open on its row.
    UserAccount account = accountColumns().read(*rows);
    rows->close();
    return account;
}

bool deleteUserAccount(cc::engine::Database &db, const QString &userId)
{
    const std::shared_ptr<Recordset> rows = db.openRecordset(selectByUserId(), RecordsetType::Dynaset, {userId});
    if (rows->eof())
        return false;
    rows->moveFirst();
    rows->remove();
    rows->close();
    return true;
}

std::vector<UserAccount> allUserAccounts(cc::engine::Database &db)
{
    std::shared_ptr<Recordset> rows;
    try {
        rows = db.openRecordset(QLatin1String("Select * from ") + usersTableName() + QLatin1String(" Order by UserID"),
                                RecordsetType::Snapshot);
    } catch (const cc::engine::DbError &error) {
        if (!cc::engine::isMissingTable(error))
            throw;
        return {};
    }
    std::vector<UserAccount> accounts;
    // The count only sizes the vector; the loop itself runs until eof.
    accounts.reserve(rows->recordCount());
    for (; !rows->eof(); rows->moveNext())
        accounts.push_back(accountColumns().read(*rows));
    rows->close();
    return accounts;
}

} // namespace cc::useridsvc
