// Reading a file's schema straight from the engine, nothing kept: the rows of
// its schema table, a table's columns and its declared indexes. The catalogue
// of an open file (SchemaCatalogue.h) keeps what these read; a file attached
// under a schema name of its own is read with them directly. Index names
// belong to their table in the stored data but to the whole file below, so an
// index is stored as "<table>$<name>" ("$pk" appended for a primary index)
// and read back under its own name. Internal to the engine layer.
#pragma once

#include "platform/engine/ColumnDecl.h"
#include "platform/engine/SqlTranslator.h"
#include "platform/engine/TableDef.h"

#include <QList>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace cc::engine::schema {

struct StoredIndex
{
    IndexDef def;
    IndexSpec spec;     // every column, for re-creating it
    QString storedName;
};

// One row of the schema table: a table, or an index declared by a statement
// (the engine's own indexes of constraints are left out).
struct SchemaEntry
{
    bool isTable = false;
    QString name;
    QString table; // an index's table
};

// The stored name of the index `index` of `table`, and back: the name an
// index stored as `storedName` has in its table (`primary` tells whether it
// is the primary index).
QString storedIndexName(const QString &table, const IndexSpec &index);
QString declaredIndexName(const QString &table, const QString &storedName, bool *primary = nullptr);

// Every table and declared index of `schema`, in the order they were made:
// one pass over its schema table.
QList<SchemaEntry> readSchemaEntries(sqlite3 *db, const QString &schema);

// The stored spelling of a table name, or empty (one pass over the schema table).
QString readStoredTableName(sqlite3 *db, const QString &table, const QString &schema);

// The declared indexes of `table`, stored names in the order they were made
// (one pass over the schema table).
QStringList readIndexNames(sqlite3 *db, const QString &table, const QString &schema);

// A table's columns, in their order (the engine's own look-up by name).
QList<ColumnDecl> readColumns(sqlite3 *db, const QString &table, const QString &schema);

// The indexes of `table` stored under `storedNames`, in that order, each with
// its columns (the engine's own look-ups by name).
QList<StoredIndex> readIndexes(sqlite3 *db, const QString &table, const QStringList &storedNames,
                               const QString &schema);

} // namespace cc::engine::schema
