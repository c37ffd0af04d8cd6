// A program beside the server that writes to one of its database files: a
// connection of its own (to the engine, another process), which waits for the
// server's locks the way such a program does, up to its busy time. The way a
// test makes another program write to, read, or hold a file the server has open.
#pragma once

#include "platform/engine/FileConnection.h"
#include "platform/engine/KeyRing.h"

#include <QByteArray>
#include <QString>

#include <optional>

#include <sqlite3.h>

namespace cc::engine::test {

class OutsideWriter {
public:
    OutsideWriter(const QString &path, const QString &password, int busyMs)
        : db_(FileConnection::openRaw(path, KeyRing::rawKey(password)))
        , busyMs_(busyMs)
    {
        sqlite3_busy_timeout(db_, busyMs_);
    }
    ~OutsideWriter() { sqlite3_close_v2(db_); }
    OutsideWriter(const OutsideWriter &) = delete;
    OutsideWriter &operator=(const OutsideWriter &) = delete;

    // Runs `sql` (one statement or several, each committed on its own unless
    // it begins a transaction); true when every one succeeded.
    bool run(const QByteArray &sql)
    {
        return sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    // The first value of the statement's first row, as a number; nothing when
    // the statement failed (a table not made yet, the file held beyond the busy time).
    std::optional<qint64> number(const QByteArray &sql)
    {
        sqlite3_stmt *statement = nullptr;
        std::optional<qint64> value;
        if (sqlite3_prepare_v2(db_, sql.constData(), -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            value = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        return value;
    }

    // True when another connection reads or writes the file at this moment, so
    // that this one could not write it without waiting.
    bool fileInUse()
    {
        sqlite3_busy_timeout(db_, 0);
        const bool inUse = !run("BEGIN EXCLUSIVE");
        if (!inUse)
            run("ROLLBACK");
        sqlite3_busy_timeout(db_, busyMs_);
        return inUse;
    }

private:
    sqlite3 *db_;
    int busyMs_;
};

} // namespace cc::engine::test
