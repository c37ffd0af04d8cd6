#include "useridsvc/UsersTable.h"

#include "db/DatabaseFiles.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/text/Numbers.h"
#include "schema/TableCreation.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

namespace cc::useridsvc {


namespace {

using cc::engine::Recordset;
using cc::engine::RecordsetType;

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
        if (!cc::engine::isMissingTable(error))
            throw;
    }
    return {};
}

UserAccount readRow(const Recordset &row)
{
    UserAccount account;
    account.userId = row.value(QStringLiteral("UserID")).toString();
    account.description = row.value(QStringLiteral("Description")).toString();
    account.password = row.value(QStringLiteral("UserPassword")).toString();
    account.hint = row.value(QStringLiteral("UserHint")).toString();
    account.hintAnswer = row.value(QStringLiteral("UserHintAnswer")).toString();
    account.masterKey = row.value(QStringLiteral("UserMasterKey")).toString();
    const QVariant lastUpdate = row.value(QStringLiteral("LastUpdate"));
    if (lastUpdate.isValid())
        account.lastUpdate = cc::text::dateFromDayNumber(lastUpdate.toDouble());
    account.persenAuthorized = row.value(QStringLiteral("PersenAuthorized")).toDouble();
    return account;
}

// An empty text is stored as no value.
QVariant textValue(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

QString usersTableName()
{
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
        rows = db.openRecordset(selectByUserId(), RecordsetType::Dynaset, {account.userId});
    }
    if (rows->eof()) {
        rows->addNew();
    } else {
        rows->moveFirst();
        rows->edit();
    }
    rows->setValue(QStringLiteral("UserID"), account.userId); // an empty user ID is refused here
    rows->setValue(QStringLiteral("Description"), textValue(account.description));
    rows->setValue(QStringLiteral("UserPassword"), textValue(account.password));
    rows->setValue(QStringLiteral("UserHint"), textValue(account.hint));
    rows->setValue(QStringLiteral("UserHintAnswer"), textValue(account.hintAnswer));
    rows->setValue(QStringLiteral("UserMasterKey"), textValue(account.masterKey));
    rows->setValue(QStringLiteral("LastUpdate"), account.lastUpdate);
    rows->setValue(QStringLiteral("PersenAuthorized"), account.persenAuthorized);
    rows->update();
    rows->close();
}

std::optional<UserAccount> findUserAccount(cc::engine::Database &db, const QString &userId)
{
    const std::shared_ptr<Recordset> rows = rowsOf(db, userId, RecordsetType::Snapshot);
    if (!rows || rows->eof())
        return std::nullopt;
    rows->moveFirst();
    UserAccount account = readRow(*rows);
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
    accounts.reserve(rows->recordCount());
    for (; !rows->eof(); rows->moveNext())
        accounts.push_back(readRow(*rows));
    rows->close();
    return accounts;
}

} // namespace cc::useridsvc
