#include "platform/engine/SchemaMemo.h"

#include "platform/engine/Schema.h"
#include "platform/engine/Statement.h"
#include "platform/engine/StatementCache.h"

namespace cc::engine {

namespace {

// Enough for every table a server touches; more are asked only by maintenance work.
constexpr qsizetype kKeptEntries = 512;

} // namespace

void SchemaMemo::checkVersion(sqlite3 *db)
{
    const qint64 version = scalarSql(db, QStringLiteral("PRAGMA main.schema_version")).toLongLong();
    // Kept statements describe their columns before their first step: after a
    // change (another process's too) they are prepared anew.
    if (seen_ >= 0 && version != seen_)
        statementcache::forgetAll();
    seen_ = version;
    if (version != version_ || names_.size() + columns_.size() > kKeptEntries) {
        forget();
        version_ = version;
    }
}

QString SchemaMemo::storedTableName(sqlite3 *db, const QString &table)
{
    checkVersion(db);
    const auto kept = names_.constFind(table);
    if (kept != names_.constEnd())
        return *kept;
    const QString stored = schema::storedTableName(db, table);
    names_.insert(table, stored);
    return stored;
}

QList<ColumnDecl> SchemaMemo::columns(sqlite3 *db, const QString &storedName)
{
    checkVersion(db);
    const auto kept = columns_.constFind(storedName);
    if (kept != columns_.constEnd())
        return *kept;
    const QList<ColumnDecl> found = schema::columns(db, storedName);
    columns_.insert(storedName, found);
    return found;
}

void SchemaMemo::forget()
{
    version_ = -1;
    names_.clear();
    columns_.clear();
}

} // namespace cc::engine
