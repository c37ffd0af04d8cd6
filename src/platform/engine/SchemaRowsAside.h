// The rows of a file's schema table moved aside while many definitions are
// made in it (a whole file copied, tables copied into a new file, indexes
// repaired across thousands of tables).
//
// The engine below re-reads its schema table after each definition made in a
// file, scanning it whole, so a file changed definition by definition costs
// the square of its entries (twenty thousand tables and indexes: many
// minutes). Inside one transaction, with the schema table writable, the rows
// are moved aside instead: the table holds only what was made since the last
// move, while the engine's schema in memory stays whole. Every row goes back,
// in its order, before the transaction ends. Internal to the engine layer.
#pragma once

#include <QByteArray>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace cc::engine {

// A statement run straight on the engine below, prepared once and run again
// and again (texts as bytes, as the schema table holds them).
class RawStatement {
public:
    RawStatement(sqlite3 *db, const QByteArray &sql);
    ~RawStatement();
    RawStatement(const RawStatement &) = delete;
    RawStatement &operator=(const RawStatement &) = delete;

    sqlite3_stmt *handle() const { return stmt_; }
    void bindText(int index, const QByteArray &text);
    // Next row: true while there is one; the statement is reset at its end.
    bool step();

private:
    sqlite3 *db_;
    QByteArray sql_;
    sqlite3_stmt *stmt_ = nullptr;
};

// Runs `sql` (no rows read); throws the mapped engine error.
void runRaw(sqlite3 *db, const QByteArray &sql);
// The first value of a pragma as a number.
qint64 pragmaValue(sqlite3 *db, const QByteArray &pragma);
// `name` quoted for the engine below.
QByteArray quotedName(QByteArray name);

// One row of a schema table.
struct SchemaRow {
    QByteArray type;
    QByteArray name;
    QByteArray tableName;
    qint64 rootPage = 0;
    QByteArray sql;
    bool hasSql = false;
    qint64 rowid = 0;
};

// Every row of the schema table of `schema` ("main" or an attached name), in
// the order they were made.
std::vector<SchemaRow> readSchemaRows(sqlite3 *db, const QByteArray &schema);

class SchemaRowsAside {
public:
    // Inside an open transaction on `db`: makes the schema table of `schema`
    // writable and moves its rows aside.
    SchemaRowsAside(sqlite3 *db, const QByteArray &schema);
    // Leaves the schema table read-only again; rows not put back are lost
    // with the transaction, which the caller rolls back.
    ~SchemaRowsAside();
    SchemaRowsAside(const SchemaRowsAside &) = delete;
    SchemaRowsAside &operator=(const SchemaRowsAside &) = delete;

    // The rows moved aside at the start, in their order.
    const std::vector<SchemaRow> &original() const { return original_; }
    // Moves aside the rows made since the last move (after each definition).
    void takeMade();
    // A row that goes back with the made ones, after those made so far (a
    // view or a trigger: a schema row and nothing else).
    void addRow(SchemaRow row) { made_.push_back(std::move(row)); }
    // Puts every row back: those moved aside at the start under their own
    // row numbers, then the made ones in the order they were made. The schema
    // table is read-only again.
    void putBack();

private:
    sqlite3 *db_;
    QByteArray schema_;
    std::vector<SchemaRow> original_;
    std::vector<SchemaRow> made_;
    RawStatement readMade_;
    bool writable_ = true;
};

} // namespace cc::engine
