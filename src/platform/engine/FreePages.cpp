#include "platform/engine/FreePages.h"

#include "platform/engine/DbError.h"
#include "platform/engine/SqliteError.h"

#include <QByteArray>

#include <sqlite3.h>

namespace cc::engine {

namespace {

// Pages moved in one transaction: large enough that the few disk flushes of a
// commit are a small part of a step, small enough that a step's journal stays
// a few megabytes and a stop loses little.
constexpr int kPagesPerStep = 4096;

qint64 pragmaNumber(sqlite3 *db, const char *schema, const char *pragma)
{
    const QByteArray sql = QByteArray("PRAGMA \"") + schema + "\"." + pragma;
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
    qint64 value = 0;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            value = sqlite3_column_int64(stmt, 0);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK)
        throwSqliteError(db, rc, QString::fromLatin1(sql));
    return value;
}

void runOnFile(sqlite3 *db, const char *sql)
{
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throwSqliteError(db, rc, QString::fromLatin1(sql));
}

// One step: moves up to kPagesPerStep pages in a transaction of its own.
// Returns the pages moved; rolls back and rethrows on failure.
qint64 giveBackOneStep(sqlite3 *db, StopOnCheck &stop)
{
    runOnFile(db, "BEGIN IMMEDIATE");
    qint64 moved = 0;
    sqlite3_stmt *stmt = nullptr;
    try {
        const QByteArray sql = "PRAGMA incremental_vacuum(" + QByteArray::number(kPagesPerStep) + ")";
        int rc = sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
        // The statement answers one row for every page it moves.
        while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            ++moved;
            rc = SQLITE_OK;
        }
        if (rc != SQLITE_DONE)
            throwSqliteError(db, rc, QString::fromLatin1(sql));
        sqlite3_finalize(stmt);
        stmt = nullptr;
        runOnFile(db, "COMMIT");
    } catch (const DbError &) {
        sqlite3_finalize(stmt);
        if (!sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        stop.rethrowAsStopped();
    }
    return moved;
}

} // namespace

FileSpace fileSpaceOf(sqlite3 *db, const char *schema)
{
    FileSpace space;
    space.pages = pragmaNumber(db, schema, "page_count");
    space.freePages = pragmaNumber(db, schema, "freelist_count");
    space.mode = pragmaNumber(db, schema, "auto_vacuum") == 2 ? FreePageMode::Incremental : FreePageMode::Plain;
    return space;
}

qint64 giveBackFreePages(sqlite3 *db, StopOnCheck &stop)
{
    qint64 given = 0;
    try {
        while (pragmaNumber(db, "main", "freelist_count") > 0) {
            stop.stopNowIfAsked();
            const qint64 moved = giveBackOneStep(db, stop);
            if (moved == 0)
                break;
            given += moved;
        }
    } catch (const DbError &error) {
        if (error.number() != err::Stopped)
            throw;
    }
    return given;
}

} // namespace cc::engine
