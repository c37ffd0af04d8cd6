// The posting on the engine layer: one write step on the connection's current
// database (begun once the database is open), in which the confirmation number is drawn (from the counter table of that
// database) and the posting's writes are made.
#pragma once

#include "trnsvc/ConfirmNumberTable.h"
#include "trnsvc/PostingTransaction.h"
#include "platform/engine/WriteStep.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace cc::engine {
class Database;
} // namespace cc::engine

namespace cc::net {
class Connection;
} // namespace cc::net

namespace cc::trnsvc {

// The database a connection works on (the connection slot's own open of the current
// database, from the database access); the task ends with an error when it cannot be
// opened. The open may wait for the operator's answer to a box.
using DatabaseOf = std::function<QCoro::Task<std::shared_ptr<cc::engine::Database>>(net::Connection &)>;

class DatabasePosting : public PostingTransaction {
public:
    DatabasePosting(std::shared_ptr<cc::engine::Database> database, const QString &dataSuffix,
                    const QString &command = QStringLiteral("posting"));
    ~DatabasePosting() override;

    void begin() override;
    ConfirmNumberStore &confirmNumbers() override { return numbers_; }
    cc::engine::CommitTicket commit() override;
    cc::engine::Database &database() { return *database_; }

private:
    std::shared_ptr<cc::engine::Database> database_;
    QString command_;
    std::optional<cc::engine::WriteStep> step_;
    ConfirmNumberTable numbers_;
};

// Opens postings on each connection's current database.
OpenPostingTransaction openDatabasePosting(DatabaseOf currentDatabase, QString dataSuffix);

} // namespace cc::trnsvc
