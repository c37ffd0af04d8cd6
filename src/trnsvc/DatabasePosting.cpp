/*
 * Runs a posting as one engine transaction step on the connection's current database. The opener
 * awaits that database and wraps it in a DatabasePosting; begin() starts the step, commit() ends
 * it and returns the engine's ticket. Code working within a posting gets the same database handle
 * through postingDatabase.
 */
#include "trnsvc/DatabasePosting.h"

#include "net/Connection.h"
#include "trnsvc/TransactionRecord.h"
#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"

namespace cc::trnsvc {

using namespace cc::net;


// `numbers_` is built from `*database_`, the parameter having been moved from, so `database_` must
// be declared before it.
DatabasePosting::DatabasePosting(std::shared_ptr<cc::engine::Database> database, const QString &dataSuffix,
                                 const QString &command)
    : database_(std::move(database))
    , command_(command)
    , numbers_(*database_, dataSuffix)
{
}

DatabasePosting::~DatabasePosting() = default; // a step not ended rolls back

void DatabasePosting::begin()
{
    step_.emplace(command_);
}

cc::engine::CommitTicket DatabasePosting::commit()
{
    // A commit without a begin() raises the engine's NoTransaction error.
    if (!step_)
        cc::engine::raise(cc::engine::err::NoTransaction);
    return step_->end();
}

namespace {

QCoro::Task<std::unique_ptr<PostingTransaction>> openPostingOnCurrentDatabase(DatabaseOf currentDatabase,
                                                                              QString dataSuffix,
                                                                              Connection &connection)
{
    std::shared_ptr<cc::engine::Database> database = co_await currentDatabase(connection);
    co_return std::make_unique<DatabasePosting>(std::move(database), dataSuffix);
}

} // namespace

OpenPostingTransaction openDatabasePosting(DatabaseOf currentDatabase, QString dataSuffix)
{
    // The captures are passed on by value, so the started task does not depend on this function
    // object staying alive.
    return [currentDatabase, dataSuffix](Connection &connection) {
        return openPostingOnCurrentDatabase(currentDatabase, dataSuffix, connection);
    };
}

cc::engine::Database *postingDatabase(Connection &connection)
{
    // The cast gives null both when no posting is open and when it is of another kind.
    auto *posting = dynamic_cast<DatabasePosting *>(connection.state<TransactionRecord>().posting);
    return posting ? &posting->database() : nullptr;
}

} // namespace cc::trnsvc
