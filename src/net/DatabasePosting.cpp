/*
 * Keeps one database transaction open from construction until it is committed or destroyed, and
 * draws numbers on the same database object.
 */
#include "net/DatabasePosting.h"

#include "net/Connection.h"
#include "net/TransactionRecord.h"
#include "platform/db/Database.h"

namespace cc::net {

// The transaction and the number store are built from *m_database, so that member must stay
// declared first and the pointer must not be null.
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

namespace {

QCoro::Task<std::unique_ptr<PostingTransaction>> openPosting(DatabaseOf currentDatabase, QString dataSuffix,
                                                              Connection &connection)
{
    std::shared_ptr<cc::db::Database> database = co_await currentDatabase(connection);
    co_return std::make_unique<DatabasePosting>(std::move(database), dataSuffix);
}

} // namespace

OpenPostingTransaction OpenDatabasePosting(DatabaseOf currentDatabase, QString dataSuffix)
{
    // The lambda is no coroutine itself: openPosting copies both captures into its own frame, so a
    // waiting open does not depend on the lambda. The connection is only referenced and must
    // outlive the wait.
    return [currentDatabase, dataSuffix](Connection &connection) {
        return openPosting(currentDatabase, dataSuffix, connection);
    };
}

cc::db::Database *PostingDatabase(Connection &connection)
{
    // The cast gives null both when no posting is set and when it is of another kind.
    auto *posting = dynamic_cast<DatabasePosting *>(connection.state<TransactionRecord>().posting);
    return posting ? &posting->database() : nullptr;
}

} // namespace cc::net
