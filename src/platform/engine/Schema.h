// Tables, columns and indexes of one file (or of a file attached under a
// schema name): reading them back and changing them. The main schema of an
// open file is asked of its catalogue (SchemaCatalogue.h), which the changes
// made here keep in step; any other schema is read afresh (SchemaReads.h).
// Internal to the engine layer.
#pragma once

#include "platform/engine/ColumnDecl.h"
#include "platform/engine/SchemaReads.h"
#include "platform/engine/SqlTranslator.h"
#include "platform/engine/TableDef.h"

#include <QList>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace cc::engine::schema {

// Table names without the engine's own tables, in alphabetical order.
QStringList tableNames(sqlite3 *db, const QString &schema = QStringLiteral("main"));

// The stored spelling of a table name, or empty when there is no such table.
QString storedTableName(sqlite3 *db, const QString &table,
                        const QString &schema = QStringLiteral("main"));

QList<ColumnDecl> columns(sqlite3 *db, const QString &table,
                          const QString &schema = QStringLiteral("main"));

QList<StoredIndex> indexes(sqlite3 *db, const QString &table,
                           const QString &schema = QStringLiteral("main"));

// The names of a table's indexes alone, as indexes() gives them; "item not
// found" for a missing table.
QStringList indexNames(sqlite3 *db, const QString &table);

// Creates the table (raises "table already exists" first when it does).
void createTable(sqlite3 *db, const QString &table, const QList<ColumnDecl> &columns,
                 const QString &schema = QStringLiteral("main"));

// Creates an index; raises "index exists" when the table has one of that name
// and "item not found" for a column the table does not have.
void createIndex(sqlite3 *db, const QString &table, const IndexSpec &index);

void dropIndex(sqlite3 *db, const QString &table, const QString &index);
void dropTable(sqlite3 *db, const QString &table);

// Adds a column; raises `existsError` when the table has a column of that name.
void addColumn(sqlite3 *db, const QString &table, const ColumnDecl &column, int existsError);

// Renames a table and its indexes.
void renameTable(sqlite3 *db, const QString &from, const QString &to);

// Reads back the whole definition; raises "item not found" for a missing table.
TableDef tableDef(sqlite3 *db, const QString &table);

// The index of an index definition: its first field ascending or not, the
// fields after it ascending.
IndexSpec indexSpecOf(const IndexDef &index);

} // namespace cc::engine::schema
