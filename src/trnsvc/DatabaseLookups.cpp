/*
 * Answers whether a code exists, or which stamp it carries, by querying one suffixed master table.
 * Each look-up first awaits the connection's current database and then runs its query on a
 * snapshot; the two customer tests share exists() and differ only in the table they name.
 */
#include "trnsvc/DatabaseLookups.h"

#include "platform/engine/Database.h"
#include "schema/TableNames.h"

namespace cc::trnsvc {

using namespace cc::net;


namespace {

QString suffixed(const char *baseName, const QString &dataSuffix)
{
    return cc::schema::tableName(QLatin1String(baseName), cc::schema::NameForm::Plain, dataSuffix);
}

} // namespace

DatabaseModuleTests::DatabaseModuleTests(DatabaseOf currentDatabase, QString dataSuffix)
    : database_(std::move(currentDatabase))
    , dataSuffix_(std::move(dataSuffix))
{
}

// The texts are taken by value so that they live in the coroutine across the co_await;
// `connection` is a reference and must outlive the task.
QCoro::Task<bool> DatabaseModuleTests::exists(Connection &connection, QString table, QString code)
{
    const std::shared_ptr<cc::engine::Database> database = co_await database_(connection);
    // A table name cannot be a bound parameter, so it is put into the statement; it comes from the
    // fixed names below, while the code is bound.
    const auto rows = database->openRecordset(QStringLiteral("SELECT Code FROM %1 WHERE Code = ?").arg(table),
                                              cc::engine::RecordsetType::Snapshot, {code});
    co_return !rows->eof();
}

QCoro::Task<bool> DatabaseModuleTests::customerExists(Connection &connection, QString code)
{
    return exists(connection, suffixed("ServerMasterCustomer", dataSuffix_), code);
}

QCoro::Task<bool> DatabaseModuleTests::internalCustomerExists(Connection &connection, QString code)
{
    return exists(connection, suffixed("ServerMasterInternalCustomer", dataSuffix_), code);
}

QCoro::Task<std::optional<QString>> DatabaseModuleTests::manPowerStamp(Connection &connection, QString code)
{
    const std::shared_ptr<cc::engine::Database> database = co_await database_(connection);
    const auto rows = database->openRecordset(
        QStringLiteral("SELECT Stamp FROM %1 WHERE Code = ?").arg(suffixed("ServerMasterManPower", dataSuffix_)),
        cc::engine::RecordsetType::Snapshot, {code});
    // No row gives nullopt, whereas a row without a valid stamp gives an empty text, so the caller
    // can tell an unknown code from an unstamped one.
    if (rows->eof())
        co_return std::nullopt;
    const QVariant stamp = rows->value(0);
    co_return stamp.isValid() ? stamp.toString() : QString();
}

} // namespace cc::trnsvc
