// The posting transaction on the engine layer: one database transaction on the
// connection's current database, in which the confirmation number is drawn (from the
// counter table of that database) and the posting's work writes its rows.
#pragma once

#include "net/DatabaseConfirmNumberStore.h"
#include "net/PostingTransaction.h"

#include <QString>

#include <functional>
#include <memory>

namespace cc::db {
class Database;
class Transaction;
} // namespace cc::db

namespace cc::net {

class Connection;

// The database a connection works on (the connection slot's own open of the current
// database, from the database access); the task ends with an error when it cannot be
// opened. The open may wait for the operator's answer to a box.
using DatabaseOf = std::function<QCoro::Task<std::shared_ptr<cc::db::Database>>(Connection &)>;

class DatabasePosting : public PostingTransaction {
public:
    DatabasePosting(std::shared_ptr<cc::db::Database> database, const QString &dataSuffix);
    ~DatabasePosting() override;

    ConfirmNumberStore &confirmNumbers() override { return m_numbers; }
    void commit() override;
    cc::db::Database &database() { return *m_database; }

private:
    std::shared_ptr<cc::db::Database> m_database;
    std::unique_ptr<cc::db::Transaction> m_transaction;
    DatabaseConfirmNumberStore m_numbers;
};

// Opens postings on each connection's current database.
OpenPostingTransaction OpenDatabasePosting(DatabaseOf currentDatabase, QString dataSuffix);

// The database of the posting whose work is running on the connection; its writes
// belong to the posting's transaction. Nothing outside such a work.
cc::db::Database *PostingDatabase(Connection &connection);

} // namespace cc::net
