#include "platform/engine/SchemaRowsAside.h"

#include "platform/engine/SqliteError.h"

#include <QString>

#include <sqlite3.h>

namespace cc::engine {

namespace {

QByteArray schemaQuery(const QByteArray &schema)
{
    // appendRows() reads these columns by position, so the list and its indexes change together.
    return "SELECT type, name, tbl_name, rootpage, sql, rowid FROM \"" + schema + "\".sqlite_master ORDER BY rowid";
}

QByteArray columnBytes(sqlite3_stmt *stmt, int column)
{
    return QByteArray(reinterpret_cast<const char *>(sqlite3_column_blob(stmt, column)),
                      sqlite3_column_bytes(stmt, column));
}

// Appends the rows the statement (a schemaQuery) reads.
void appendRows(RawStatement &query, std::vector<SchemaRow> &rows)
{
    while (query.step()) {
        SchemaRow row;
        row.type = columnBytes(query.handle(), 0);
        row.name = columnBytes(query.handle(), 1);
        row.tableName = columnBytes(query.handle(), 2);
        row.rootPage = sqlite3_column_int64(query.handle(), 3);
        // A NULL text and an empty one both read as empty bytes, so the flag remembers which it
        // was for putBack().
        row.hasSql = sqlite3_column_type(query.handle(), 4) != SQLITE_NULL;
        row.sql = columnBytes(query.handle(), 4);
        row.rowid = sqlite3_column_int64(query.handle(), 5);
        rows.push_back(std::move(row));
    }
}

} // namespace

RawStatement::RawStatement(sqlite3 *db, const QByteArray &sql)
    : db_(db), sql_(sql)
{
    const int rc = sqlite3_prepare_v2(db_, sql_.constData(), int(sql_.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        // The destructor does not run when a constructor throws.
        sqlite3_finalize(stmt_);
        throwSqliteError(db_, rc, QString::fromUtf8(sql_));
    }
}

RawStatement::~RawStatement()
{
    sqlite3_finalize(stmt_);
}

void RawStatement::bindText(int index, const QByteArray &text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so `text` may go away before the next step().
    sqlite3_bind_text(stmt_, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

bool RawStatement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    // Resetting at the end and on failure lets the same statement run again from its first row;
    // its bindings stay.
    sqlite3_reset(stmt_);
    if (rc != SQLITE_DONE)
        throwSqliteError(db_, rc, QString::fromUtf8(sql_));
    return false;
}

void runRaw(sqlite3 *db, const QByteArray &sql)
{
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throwSqliteError(db, rc, QString::fromUtf8(sql));
}

qint64 pragmaValue(sqlite3 *db, const QByteArray &pragma)
{
    RawStatement statement(db, "PRAGMA " + pragma);
    qint64 value = 0;
    if (statement.step()) {
        value = sqlite3_column_int64(statement.handle(), 0);
        while (statement.step()) {
        }
    }
    return value;
}

QByteArray quotedName(QByteArray name)
{
    // The name a"b becomes "a""b".
    return '"' + name.replace('"', "\"\"") + '"';
}

std::vector<SchemaRow> readSchemaRows(sqlite3 *db, const QByteArray &schema)
{
    std::vector<SchemaRow> rows;
    RawStatement query(db, schemaQuery(schema));
    appendRows(query, rows);
    return rows;
}

SchemaRowsAside::SchemaRowsAside(sqlite3 *db, const QByteArray &schema)
    : db_(db), schema_(schema), original_(readSchemaRows(db, schema)), readMade_(db, schemaQuery(schema))
{
    runRaw(db_, "PRAGMA writable_schema = ON");
    try {
        runRaw(db_, "DELETE FROM \"" + schema_ + "\".sqlite_master");
    } catch (...) {
        sqlite3_exec(db_, "PRAGMA writable_schema = OFF", nullptr, nullptr, nullptr);
        throw;
    }
}

SchemaRowsAside::~SchemaRowsAside()
{
    if (writable_)
        sqlite3_exec(db_, "PRAGMA writable_schema = OFF", nullptr, nullptr, nullptr);
}

void SchemaRowsAside::takeMade()
{
    const std::size_t before = made_.size();
    appendRows(readMade_, made_);
    // Rows given to addRow() are already counted in `before`, so they cause no DELETE.
    if (made_.size() > before)
        runRaw(db_, "DELETE FROM \"" + schema_ + "\".sqlite_master");
}

void SchemaRowsAside::putBack()
{
    RawStatement put(db_, "INSERT INTO \"" + schema_
                              + "\".sqlite_master (type, name, tbl_name, rootpage, sql, rowid)"
                                " VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    const auto write = [&put](const SchemaRow &row, bool ownNumber) {
        put.bindText(1, row.type);
        put.bindText(2, row.name);
        put.bindText(3, row.tableName);
        sqlite3_bind_int64(put.handle(), 4, row.rootPage);
        if (row.hasSql)
            put.bindText(5, row.sql);
        else
            sqlite3_bind_null(put.handle(), 5);
        // Made rows were numbered afresh in the emptied table and could clash with the original
        // numbers. A null lets SQLite choose the next one: after originals 1, 2 and 5 the made
        // rows get 6 and 7.
        if (ownNumber)
            sqlite3_bind_int64(put.handle(), 6, row.rowid);
        else
            sqlite3_bind_null(put.handle(), 6);
        put.step();
    };
    for (const SchemaRow &row : original_)
        write(row, true);
    for (const SchemaRow &row : made_)
        write(row, false);
    writable_ = false;
    runRaw(db_, "PRAGMA writable_schema = OFF");
}

} // namespace cc::engine
