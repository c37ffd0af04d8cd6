#include "net/DatabaseLookups.h"

#include "platform/db/Database.h"
#include "schema/TableNames.h"

#include <QFileInfo>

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
    if (rows->eof())
        return std::nullopt;
    const QVariant stamp = rows->value(0);
    return stamp.isValid() ? stamp.toString() : QString();
}

DatabaseWorkstations::DatabaseWorkstations(DatabaseOf mainDatabase)
    : m_database(std::move(mainDatabase))
{
}

std::optional<QString> DatabaseWorkstations::passwordOf(Connection &connection, const QString &identity)
{
    const auto rows = m_database(connection)->openRecordset(
        QStringLiteral("SELECT ComputerPassword FROM ComputerRegistration WHERE ComputerTCPIP = ?"),
        cc::db::RecordsetType::Snapshot, {identity});
    if (rows->eof())
        return std::nullopt;
    return rows->value(0).toString();
}

DatabaseCustomerCodes::DatabaseCustomerCodes(DatabaseOf currentDatabase, QString dataSuffix)
    : m_database(std::move(currentDatabase))
    , m_dataSuffix(std::move(dataSuffix))
{
}

std::vector<CustomerCode> DatabaseCustomerCodes::customersByCode(Connection &connection)
{
    const auto rows = m_database(connection)->openRecordset(
        QStringLiteral("SELECT Code, Name FROM %1 ORDER BY Code").arg(suffixed("ServerMasterCustomer", m_dataSuffix)),
        cc::db::RecordsetType::Snapshot);
    std::vector<CustomerCode> customers;
    customers.reserve(rows->recordCount());
    for (; !rows->eof(); rows->moveNext())
        customers.push_back({rows->value(0).toString(), rows->value(1).toString()});
    return customers;
}

QDateTime DatabaseCustomerCodes::lastUpdated(Connection &connection)
{
    const QDateTime changed = QFileInfo(m_database(connection)->name()).lastModified();
    return QDateTime(changed.date(), changed.time(), Qt::UTC); // the local clock time as it stands
}

} // namespace cc::net
