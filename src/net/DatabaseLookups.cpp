/*
 * Looks up codes in the master tables with one-row queries. Both customer checks share one query
 * and differ only in the table name, which is built from a base name and the data suffix on each
 * call.
 */
#include "net/DatabaseLookups.h"

#include "platform/db/Database.h"
#include "schema/TableNames.h"

namespace cc::net {

namespace {

QString suffixed(const char *baseName, const QString &dataSuffix)
{
    return cc::schema::tableName(QLatin1String(baseName), cc::schema::NameForm::Plain, dataSuffix);
}

} // namespace

DatabaseModuleTests::DatabaseModuleTests(DatabaseOf currentDatabase, QString dataSuffix)
    : m_database(std::move(currentDatabase))
    , m_dataSuffix(std::move(dataSuffix))
{
}

bool DatabaseModuleTests::exists(Connection &connection, const QString &table, const QString &code)
{
    // A table name cannot be a bound parameter, so it is put into the SQL text; it comes from this
    // file's fixed names, while the client's code is bound to the question mark.
    const auto rows = m_database(connection)->openRecordset(
        QStringLiteral("SELECT Code FROM %1 WHERE Code = ?").arg(table), cc::db::RecordsetType::Snapshot, {code});
    return !rows->eof();
}

bool DatabaseModuleTests::customerExists(Connection &connection, const QString &code)
{
    return exists(connection, suffixed("ServerMasterCustomer", m_dataSuffix), code);
}

bool DatabaseModuleTests::internalCustomerExists(Connection &connection, const QString &code)
{
    return exists(connection, suffixed("ServerMasterInternalCustomer", m_dataSuffix), code);
}

std::optional<QString> DatabaseModuleTests::manPowerStamp(Connection &connection, const QString &code)
{
    const auto rows = m_database(connection)->openRecordset(
        QStringLiteral("SELECT Stamp FROM %1 WHERE Code = ?").arg(suffixed("ServerMasterManPower", m_dataSuffix)),
        cc::db::RecordsetType::Snapshot, {code});
    // No row gives nullopt, while a row without a valid stamp gives an empty text, so the caller
    // can tell an unknown code from one that has no stamp.
    if (rows->eof())
        return std::nullopt;
    const QVariant stamp = rows->value(0);
    return stamp.isValid() ? stamp.toString() : QString();
}

} // namespace cc::net
