#include "net/DatabasePosting.h"

#include "net/Connection.h"
#include "net/TransactionRecord.h"
#include "platform/db/Database.h"

namespace cc::net {

DatabasePosting::DatabasePosting(std::shared_ptr<cc::db::Database> database, const QString &dataSuffix,
                                 const QString &command)
    : m_database(std::move(database))
    , m_step(command)
    , m_numbers(*m_database, dataSuffix)
{
}

DatabasePosting::~DatabasePosting() = default; // a step not ended rolls back

cc::db::CommitTicket DatabasePosting::commit()
{
    return m_step.end();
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
