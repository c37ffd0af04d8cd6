/*
 * Holds idle prepared statements in one process-wide map, by connection and then by SQL text. A
 * connection takes part from enable() until release(); take() moves a statement out of the map and
 * give() moves it back, so one in use is not there for a second taker. One mutex guards the map,
 * and collected statements are finalized after it is let go.
 */
#include "platform/engine/StatementCache.h"

#include "platform/engine/Statement.h"

#include <QHash>
#include <QList>

#include <sqlite3.h>

#include <mutex>
#include <vector>

namespace cc::engine::statementcache {

namespace {

// Distinct statements kept per file; beyond it a statement is finalized when done.
constexpr int kLimitPerFile = 256;

struct Idle {
    sqlite3_stmt *stmt = nullptr;
    std::shared_ptr<const StatementNotes> notes;
};

struct Kept {
    // Several statements may wait under one text, when the same SQL was in use more than once at a
    // time; count is their total over all texts and must change with every append and removal.
    QHash<QString, QList<Idle>> idle;
    int count = 0;
};

// Files may be opened and closed from more than one thread (tests run a server
// thread beside their own); the lock is never contended in the server.
std::mutex &lock()
{
    static std::mutex m;
    return m;
}

QHash<sqlite3 *, Kept> &files()
{
    static auto *all = new QHash<sqlite3 *, Kept>; // never destroyed: files may close at exit
    return *all;
}

} // namespace

void enable(sqlite3 *db)
{
    const std::lock_guard<std::mutex> guard(lock());
    files()[db];
}

void release(sqlite3 *db)
{
    Kept kept;
    {
        const std::lock_guard<std::mutex> guard(lock());
        // Taking the whole entry out also ends the connection's part: a later give() finds no
        // entry and returns false.
        kept = files().take(db);
    }
    for (const QList<Idle> &list : std::as_const(kept.idle)) {
        for (const Idle &statement : list)
            sqlite3_finalize(statement.stmt);
    }
}

void forgetAll()
{
    std::vector<sqlite3_stmt *> idle;
    {
        const std::lock_guard<std::mutex> guard(lock());
        for (Kept &kept : files()) {
            for (const QList<Idle> &list : std::as_const(kept.idle)) {
                for (const Idle &statement : list)
                    idle.push_back(statement.stmt);
            }
            // The entries themselves stay, so each connection goes on keeping statements.
            kept.idle.clear();
            kept.count = 0;
        }
    }
    for (sqlite3_stmt *stmt : idle)
        sqlite3_finalize(stmt);
}

bool isDefinition(const QString &sql)
{
    qsizetype i = 0;
    while (i < sql.size() && (sql[i].isSpace() || sql[i] == u'('))
        ++i;
    const QStringView rest = QStringView(sql).mid(i);
    for (const char *word : {"CREATE", "DROP", "ALTER"}) {
        if (rest.startsWith(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

sqlite3_stmt *take(sqlite3 *db, const QString &sql, std::shared_ptr<const StatementNotes> *notes)
{
    const std::lock_guard<std::mutex> guard(lock());
    const auto file = files().find(db);
    if (file == files().end())
        return nullptr;
    const auto found = file->idle.find(sql);
    if (found == file->idle.end() || found->isEmpty())
        return nullptr;
    --file->count;
    Idle statement = found->takeLast();
    if (notes)
        *notes = std::move(statement.notes);
    return statement.stmt;
}

bool give(sqlite3 *db, const QString &sql, sqlite3_stmt *stmt, std::shared_ptr<const StatementNotes> notes)
{
    sqlite3_reset(stmt);
    // A reset alone leaves the bound values in place.
    sqlite3_clear_bindings(stmt);
    const std::lock_guard<std::mutex> guard(lock());
    const auto file = files().find(db);
    if (file == files().end() || file->count >= kLimitPerFile)
        return false;
    file->idle[sql].append(Idle{stmt, std::move(notes)});
    ++file->count;
    return true;
}

int keptCount(sqlite3 *db)
{
    const std::lock_guard<std::mutex> guard(lock());
    // An unknown connection gives an empty Kept, so 0, and no entry is made for it.
    return files().value(db).count;
}

} // namespace cc::engine::statementcache
