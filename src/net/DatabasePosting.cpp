#include "net/DatabasePosting.h"

#include "net/Connection.h"
#include "net/TransactionRecord.h"
#include "platform/db/Database.h"
#include "platform/text/Numbers.h"

namespace cc::net {

DatabaseConfirmNumbers::DatabaseConfirmNumbers(cc::db::Database &database, QString dataSuffix)
    : m_database(database)
    , m_table(ConfirmNumberTableName(dataSuffix))
    , m_dataSuffix(std::move(dataSuffix))
{
}

std::optional<double> DatabaseConfirmNumbers::readLast()
{
    if (!m_database.tableExists(m_table))
        m_database.execute(CreateConfirmNumberTableSql(m_dataSuffix));
    const auto rows = m_database.openRecordset(QStringLiteral("SELECT ConfirmNumber FROM ") + m_table,
                                               cc::db::RecordsetType::Snapshot);
    if (rows->eof())
        return std::nullopt;
    const QVariant value = rows->value(0);
    return value.isValid() ? value.toDouble() : 0.0;
}

void DatabaseConfirmNumbers::writeLast(qint32 number, const QDate &workingDate)
{
    const auto row = m_database.openRecordset(m_table, cc::db::RecordsetType::Table);
    if (row->eof())
        row->addNew();
    else
        row->edit();
    row->setValue(QStringLiteral("DateGetConfirm"), cc::text::dayNumber(workingDate));
    row->setValue(QStringLiteral("ConfirmNumber"), number);
    row->update();
}

DatabasePosting::DatabasePosting(std::shared_ptr<cc::db::Database> database, const QString &dataSuffix)
    : m_database(std::move(database))
    , m_transaction(std::make_unique<cc::db::Transaction>(*m_database))
    , m_numbers(*m_database, dataSuffix)
{
}

DatabasePosting::~DatabasePosting() = default; // an uncommitted transaction rolls back

void DatabasePosting::commit()
{
    m_transaction->commit();
}

OpenPostingTransaction OpenDatabasePosting(DatabaseOf currentDatabase, QString dataSuffix)
{
    return [currentDatabase, dataSuffix](Connection &connection) -> std::unique_ptr<PostingTransaction> {
        return std::make_unique<DatabasePosting>(currentDatabase(connection), dataSuffix);
    };
}

cc::db::Database *PostingDatabase(Connection &connection)
{
    auto *posting = dynamic_cast<DatabasePosting *>(connection.state<TransactionRecord>().posting);
    return posting ? &posting->database() : nullptr;
}

} // namespace cc::net
