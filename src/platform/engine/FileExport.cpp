#include "platform/engine/FileExport.h"

#include "platform/engine/AttachedFile.h"
#include "platform/engine/DbError.h"
#include "platform/engine/SqliteError.h"

#include <QFile>

#include <algorithm>
#include <vector>

#include <sqlite3.h>

namespace cc::engine {

namespace {

const QString kExportAlias = QStringLiteral("cc_export");

// One row of a schema table.
struct SchemaEntry {
    QByteArray type;
    QByteArray name;
    QByteArray tableName;
    qint64 rootPage = 0;
    QByteArray sql;
    bool hasSql = false;
};

// A statement of the copy, prepared once and run again and again.
class CopyStatement {
public:
    CopyStatement(sqlite3 *db, const QByteArray &sql)
        : db_(db), sql_(sql)
    {
        const int rc = sqlite3_prepare_v2(db_, sql_.constData(), int(sql_.size()), &stmt_, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(stmt_);
            throwSqliteError(db_, rc, QString::fromUtf8(sql_));
        }
    }
    ~CopyStatement() { sqlite3_finalize(stmt_); }
    CopyStatement(const CopyStatement &) = delete;
    CopyStatement &operator=(const CopyStatement &) = delete;

    sqlite3_stmt *handle() const { return stmt_; }
    void bindText(int index, const QByteArray &text)
    {
        sqlite3_bind_text(stmt_, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    // Next row: true while there is one; the statement is reset at its end.
    bool step()
    {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        sqlite3_reset(stmt_);
        if (rc != SQLITE_DONE)
            throwSqliteError(db_, rc, QString::fromUtf8(sql_));
        return false;
    }

private:
    sqlite3 *db_;
    QByteArray sql_;
    sqlite3_stmt *stmt_ = nullptr;
};

void runOnCopy(sqlite3 *db, const QByteArray &sql)
{
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throwSqliteError(db, rc, QString::fromUtf8(sql));
}

qint64 numberOfPragma(sqlite3 *db, const QByteArray &pragma)
{
    CopyStatement statement(db, "PRAGMA " + pragma);
    qint64 value = 0;
    if (statement.step()) {
        value = sqlite3_column_int64(statement.handle(), 0);
        while (statement.step()) {
        }
    }
    return value;
}

QByteArray columnBytes(sqlite3_stmt *stmt, int column)
{
    return QByteArray(reinterpret_cast<const char *>(sqlite3_column_blob(stmt, column)),
                      sqlite3_column_bytes(stmt, column));
}

QByteArray schemaQuery(const QByteArray &schema)
{
    return "SELECT type, name, tbl_name, rootpage, sql FROM \"" + schema + "\".sqlite_master ORDER BY rowid";
}

// Appends the rows the statement (a schemaQuery) reads.
void readSchemaRows(CopyStatement &query, std::vector<SchemaEntry> &rows)
{
    while (query.step()) {
        SchemaEntry entry;
        entry.type = columnBytes(query.handle(), 0);
        entry.name = columnBytes(query.handle(), 1);
        entry.tableName = columnBytes(query.handle(), 2);
        entry.rootPage = sqlite3_column_int64(query.handle(), 3);
        entry.hasSql = sqlite3_column_type(query.handle(), 4) != SQLITE_NULL;
        entry.sql = columnBytes(query.handle(), 4);
        rows.push_back(std::move(entry));
    }
}

QByteArray quotedName(QByteArray name)
{
    return '"' + name.replace('"', "\"\"") + '"';
}

bool isSequenceTable(const SchemaEntry &entry)
{
    return entry.name.compare("sqlite_sequence", Qt::CaseInsensitive) == 0;
}

// Entries that the copy makes by their definition: tables and indexes with
// storage and a definition. An index the engine made for a key (no
// definition) comes with its table, the sequence table with the first table
// that needs it.
bool isMadeByDefinition(const SchemaEntry &entry)
{
    return entry.rootPage > 0 && entry.hasSql && !isSequenceTable(entry);
}

// The entry's definition made in the attached file. The engine stores every
// definition beginning with one of these texts, whatever its author wrote.
QByteArray definitionInCopy(const SchemaEntry &entry, const QByteArray &alias)
{
    for (const QByteArray &start : {QByteArray("CREATE TABLE "), QByteArray("CREATE INDEX "),
                                    QByteArray("CREATE UNIQUE INDEX ")}) {
        if (entry.sql.startsWith(start))
            return start + alias + '.' + entry.sql.mid(start.size());
    }
    raise(err::Generic, QStringLiteral("The definition of '%1' cannot be copied.").arg(QString::fromUtf8(entry.name)));
}

// The new file's page size and free-page mode, set before anything is
// written to it. An encrypted file keeps the page size the engine opens
// every encrypted file with (the source has it too, unless it had no
// password); a file without one keeps the source's.
void shapeNewFile(sqlite3 *db, const QByteArray &alias, bool encrypted, FreePageMode mode)
{
    if (!encrypted)
        runOnCopy(db, "PRAGMA " + alias + ".page_size = " + QByteArray::number(numberOfPragma(db, "main.page_size")));
    runOnCopy(db, "PRAGMA " + alias + ".auto_vacuum = " + (mode == FreePageMode::Incremental ? "2" : "0"));
    // Room for the pages the copy writes before its commit.
    runOnCopy(db, "PRAGMA " + alias + ".cache_size = -65536");
}

// The copy itself, inside the transaction.
void copyIntoAttached(sqlite3 *db, const QByteArray &alias, StopOnCheck &stop)
{
    std::vector<SchemaEntry> entries;
    {
        CopyStatement source(db, schemaQuery("main"));
        readSchemaRows(source, entries);
    }

    // 1. The definitions, each one's schema rows moved aside once it is made.
    std::vector<SchemaEntry> madeRows;
    CopyStatement madeQuery(db, schemaQuery(alias));
    CopyStatement clearMade(db, "DELETE FROM " + alias + ".sqlite_master");
    for (const SchemaEntry &entry : entries) {
        if (isMadeByDefinition(entry)) {
            runOnCopy(db, definitionInCopy(entry, alias));
            readSchemaRows(madeQuery, madeRows);
            clearMade.step();
            stop.stopNowIfAsked();
        } else if (entry.rootPage <= 0 && entry.hasSql) {
            madeRows.push_back(entry); // a view or a trigger: a schema row and nothing else
        }
    }

    // 2. The rows, table by table, in the order of the source's pages.
    for (const SchemaEntry &entry : entries) {
        if (entry.type != "table" || !isMadeByDefinition(entry))
            continue;
        const QByteArray name = quotedName(entry.name);
        runOnCopy(db, "INSERT INTO " + alias + '.' + name + " SELECT * FROM main." + name);
        stop.stopNowIfAsked();
    }
    const bool hasSequences = std::any_of(entries.begin(), entries.end(), isSequenceTable);
    if (hasSequences) {
        runOnCopy(db, "DELETE FROM " + alias + ".sqlite_sequence");
        runOnCopy(db, "INSERT INTO " + alias + ".sqlite_sequence SELECT * FROM main.sqlite_sequence");
    }

    // 3. The schema rows back, in the order they were made.
    CopyStatement putBack(db, "INSERT INTO " + alias
                                  + ".sqlite_master (type, name, tbl_name, rootpage, sql) VALUES (?1, ?2, ?3, ?4, ?5)");
    for (const SchemaEntry &row : madeRows) {
        putBack.bindText(1, row.type);
        putBack.bindText(2, row.name);
        putBack.bindText(3, row.tableName);
        sqlite3_bind_int64(putBack.handle(), 4, row.rootPage);
        if (row.hasSql)
            putBack.bindText(5, row.sql);
        else
            sqlite3_bind_null(putBack.handle(), 5);
        putBack.step();
    }
    runOnCopy(db, "PRAGMA " + alias + ".user_version = 1");
}

void removeNewFile(const QString &target)
{
    QFile::remove(target);
    QFile::remove(target + QStringLiteral("-journal"));
}

} // namespace

FileSpace exportDatabase(sqlite3 *db, const QString &target, const QByteArray &rawKey, FreePageMode mode,
                         const StopCheck &stop)
{
    const QByteArray alias = kExportAlias.toUtf8();
    try {
        AttachedFile file(db, target, rawKey, kExportAlias);
        shapeNewFile(db, alias, !rawKey.isEmpty(), mode);
        StopOnCheck stopping(db, stop);
        runOnCopy(db, "BEGIN");
        runOnCopy(db, "PRAGMA writable_schema = ON");
        try {
            copyIntoAttached(db, alias, stopping);
            runOnCopy(db, "PRAGMA writable_schema = OFF");
            runOnCopy(db, "COMMIT");
            return fileSpaceOf(db, kExportAlias.toLatin1().constData());
        } catch (const DbError &) {
            sqlite3_exec(db, "PRAGMA writable_schema = OFF", nullptr, nullptr, nullptr);
            if (!sqlite3_get_autocommit(db))
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            stopping.rethrowAsStopped();
        }
    } catch (const DbError &) {
        removeNewFile(target);
        throw;
    }
}

} // namespace cc::engine
