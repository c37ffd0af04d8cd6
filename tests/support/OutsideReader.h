// A reader of another process: holds a read lock on an engine file until it is
// released, so that a commit of the file cannot finish (the way to make a
// commit fail in a test).
#pragma once

#include "platform/engine/FileConnection.h"
#include "platform/engine/KeyRing.h"

#include <QString>

#include <sqlite3.h>

namespace cc::engine::test {

// A reader of another process: holds a read lock on the file until closed, so
// a commit of it cannot finish.
class OutsideReader
{
public:
    OutsideReader(const QString &path, const QString &password)
        : db_(FileConnection::openRaw(path, KeyRing::rawKey(password)))
    {
        sqlite3_exec(db_, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    }
    ~OutsideReader() { release(); }
    void release()
    {
        if (db_)
            sqlite3_close_v2(db_);
        db_ = nullptr;
    }

private:
    sqlite3 *db_;
};

} // namespace cc::engine::test
