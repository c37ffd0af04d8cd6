// The posting transaction and the confirmation-number counter on the engine layer:
// the counter is the one-row table ConfirmNumberTRN<suffix> of the connection's current
// database, and a posting is one database transaction on that database, in which the
// number is drawn and the posting's work writes its rows.
#pragma once

#include "net/ConfirmNumbers.h"
#include "net/PostingTransaction.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace cc::db {
class Database;
class Transaction;
} // namespace cc::db

namespace cc::net {

class Connection;

// The database a connection works on (the connection slot's own open of the current
// database, from the database access); throws when it cannot be opened.
using DatabaseOf = std::function<std::shared_ptr<cc::db::Database>(Connection &)>;

// The counter row in ConfirmNumberTRN<suffix>; the table is created on first use.
class DatabaseConfirmNumbers : public ConfirmNumberStore {
public:
    DatabaseConfirmNumbers(cc::db::Database &database, QString dataSuffix);
    std::optional<double> readLast() override;
    void writeLast(qint32 number, const QDate &workingDate) override;

private:
    cc::db::Database &m_database;
    QString m_table;
    QString m_dataSuffix;
};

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
    DatabaseConfirmNumbers m_numbers;
};

// Opens postings on each connection's current database.
OpenPostingTransaction OpenDatabasePosting(DatabaseOf currentDatabase, QString dataSuffix);

// The database of the posting whose work is running on the connection; its writes
// belong to the posting's transaction. Nothing outside such a work.
cc::db::Database *PostingDatabase(Connection &connection);

} // namespace cc::net
