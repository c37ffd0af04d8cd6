/*
 * Keeps the main schema of one open file in memory and checks before each answer, by SQLite's
 * schema version, whether it still holds. The questions run through ensureCurrent() and then
 * find(); columns and index details are read at the first request for a table and kept. A change
 * made on this connection calls begin(), runs its SQL and then calls the matching entry method,
 * where enter() either moves the kept version along or forgets everything. Handles are mapped to
 * their catalogues in one table shared by the process, under a lock.
 */
#include "platform/engine/SchemaCatalogue.h"

#include "platform/engine/Statement.h"
#include "platform/engine/StatementCache.h"

#include <sqlite3.h>

#include <algorithm>
#include <mutex>

namespace cc::engine {

namespace {

const QString kMain = QStringLiteral("main");

// Files may be opened and closed from more than one thread (tests run a server
// thread beside their own); the lock is never contended in the server.
std::mutex &catalogueLock()
{
    static std::mutex m;
    return m;
}

QHash<sqlite3 *, SchemaCatalogue *> &catalogues()
{
    static auto *all = new QHash<sqlite3 *, SchemaCatalogue *>; // never destroyed: files may close at exit
    return *all;
}

// The engine folds the letters A to Z only when it compares names.
QString foldedName(const QString &name)
{
    // Makes the key of tables_, for storing and for looking up alike: Orders becomes orders, while
    // Ü stays as it is, so Übung and übung are two keys.
    QString folded = name;
    for (QChar &c : folded) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return folded;
}

} // namespace

SchemaCatalogue::~SchemaCatalogue()
{
    // Takes the entry out of the shared table, so that of() cannot return a destroyed catalogue.
    attach(nullptr);
}

void SchemaCatalogue::attach(sqlite3 *db)
{
    {
        const std::lock_guard<std::mutex> guard(catalogueLock());
        if (db_)
            catalogues().remove(db_);
        if (db)
            catalogues().insert(db, this);
    }
    db_ = db;
    // With -1 the first version read from the new handle does not count as a change, and the kept
    // statements stay.
    seen_ = -1;
    forget();
}

SchemaCatalogue *SchemaCatalogue::of(sqlite3 *db)
{
    // The lock covers the look-up only, not the later use of the catalogue. A handle that was
    // never attached gives nullptr.
    const std::lock_guard<std::mutex> guard(catalogueLock());
    return catalogues().value(db);
}

qint64 SchemaCatalogue::storedVersion() const
{
    return scalarSql(db_, QStringLiteral("PRAGMA main.schema_version")).toLongLong();
}

void SchemaCatalogue::ensureCurrent()
{
    const qint64 version = storedVersion();
    // Kept statements describe their columns before their first step: after a
    // change (another process's too) they are prepared anew.
    if (seen_ >= 0 && version != seen_)
        statementcache::forgetAll();
    seen_ = version;
    if (version != version_) {
        read();
        // Set only after read() has finished: if that throws, the versions still differ and the
        // next call reads again. After forget() version_ is -1, which forces a read even when the
        // file's version has not moved.
        version_ = version;
    }
}

void SchemaCatalogue::read()
{
    tables_.clear();
    ++reads_;
    ++stamp_;
    // Index names are gathered apart and handed out after the loop, so an index row may come
    // before the row of its table.
    QHash<QString, QStringList> indexNames;
    for (const schema::SchemaEntry &entry : schema::readSchemaEntries(db_, kMain)) {
        if (entry.isTable)
            tables_.insert(foldedName(entry.name), Table{entry.name, {}, {}, {}});
        else
            indexNames[foldedName(entry.table)].append(entry.name);
    }
    for (auto it = indexNames.cbegin(); it != indexNames.cend(); ++it) {
        if (Table *table = find(it.key()))
            table->indexNames = it.value();
    }
}

// The pointer leads into tables_ and must not be held across an insert, a removal or a clear.
SchemaCatalogue::Table *SchemaCatalogue::find(const QString &name)
{
    const auto found = tables_.find(foldedName(name));
    return found == tables_.end() ? nullptr : &*found;
}

QString SchemaCatalogue::storedTableName(const QString &table)
{
    ensureCurrent();
    const Table *found = find(table);
    return found ? found->storedName : QString();
}

QStringList SchemaCatalogue::tableNames()
{
    ensureCurrent();
    QStringList names;
    names.reserve(tables_.size());
    for (const Table &table : std::as_const(tables_)) {
        if (!table.storedName.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            names.append(table.storedName);
    }
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

QList<ColumnDecl> SchemaCatalogue::columns(const QString &storedName)
{
    ensureCurrent();
    Table *table = find(storedName);
    if (!table)
        return {};
    if (!table->columns)
        table->columns = schema::readColumns(db_, table->storedName, kMain);
    return *table->columns;
}

QList<schema::StoredIndex> SchemaCatalogue::indexes(const QString &storedName)
{
    ensureCurrent();
    Table *table = find(storedName);
    if (!table)
        return {};
    // The optional tells "not read yet" from "read and empty", so a table without indexes is not
    // read again at each call.
    if (!table->indexes)
        table->indexes = schema::readIndexes(db_, table->storedName, table->indexNames, kMain);
    return *table->indexes;
}

QStringList SchemaCatalogue::indexNames(const QString &storedName)
{
    ensureCurrent();
    const Table *table = find(storedName);
    if (!table)
        return {};
    QStringList names;
    for (const QString &stored : table->indexNames)
        names.append(schema::declaredIndexName(table->storedName, stored));
    return names;
}

qint64 SchemaCatalogue::begin()
{
    ensureCurrent();
    return version_;
}

// If begin() returned 12 and the version is now 13, the change is entered. At 14 outside a
// transaction another connection may have had a part in it, so everything is forgotten and the
// next question reads the file.
bool SchemaCatalogue::enter(qint64 before)
{
    const qint64 now = storedVersion();
    // Inside a transaction no other connection can change the schema between
    // begin() and here; outside one, only a single step of the version shows
    // that the change was this one alone.
    const bool alone = now == before + 1 || !sqlite3_get_autocommit(db_);
    // The version kept also differs from `before` when the catalogue was forgotten or read anew
    // after begin().
    if (version_ < 0 || version_ != before || !alone) {
        forget();
        return false;
    }
    version_ = now;
    // Moving seen_ along keeps the next ensureCurrent() from dropping the kept statements on
    // account of this change.
    seen_ = now;
    ++stamp_;
    return true;
}

void SchemaCatalogue::tableCreated(qint64 before, const QString &storedName)
{
    if (enter(before))
        tables_.insert(foldedName(storedName), Table{storedName, {}, {}, {}});
}

void SchemaCatalogue::tableDropped(qint64 before, const QString &storedName)
{
    if (enter(before))
        tables_.remove(foldedName(storedName));
}

void SchemaCatalogue::indexCreated(qint64 before, const QString &storedTable, const QString &storedIndex)
{
    if (!enter(before))
        return;
    if (Table *table = find(storedTable)) {
        // Appending keeps the creation order. The details are reset, not extended, and read back
        // at the next indexes() call.
        table->indexNames.append(storedIndex);
        table->indexes.reset();
    }
}

void SchemaCatalogue::indexDropped(qint64 before, const QString &storedTable, const QString &storedIndex)
{
    if (!enter(before))
        return;
    if (Table *table = find(storedTable)) {
        table->indexNames.removeIf([&](const QString &name) {
            return foldedName(name) == foldedName(storedIndex);
        });
        table->indexes.reset();
    }
}

void SchemaCatalogue::columnsChanged(qint64 before, const QString &storedTable)
{
    if (!enter(before))
        return;
    if (Table *table = find(storedTable))
        table->columns.reset();
}

void SchemaCatalogue::rolledBack(quint64 stampBefore)
{
    // The owner passes the stamp() it took earlier. If that was 7 and a table entered since made
    // it 8, everything goes; an equal stamp means the kept schema predates the rolled-back work
    // and can stay.
    if (stamp_ != stampBefore)
        forget();
}

void SchemaCatalogue::forget()
{
    // seen_ is left alone, so the next question can still tell whether the version moved and the
    // kept statements must go.
    version_ = -1;
    tables_.clear();
    ++stamp_;
}

} // namespace cc::engine
