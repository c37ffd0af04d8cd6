// Making a table from its declared layout: the columns in the layout's order,
// then its indexes with their names and primary flags, then the server's own. Every creator of the
// schema is a thin call of createTable() with the layout and the stored name.
#pragma once

#include "schema/TableLayout.h"

#include "platform/engine/TableDef.h"

#include <QString>

#include <stdexcept>

namespace cc::engine {
class Database;
}

namespace cc::schema {

// A table name that no creator knows (one built from a client's request, or
// from parts that do not fit the layout's name form). Nothing is created.
class TableNameRefused : public std::runtime_error
{
public:
    explicit TableNameRefused(const QString &name);
    const QString &name() const { return name_; }

private:
    QString name_;
};

// The engine's definition of a declared index.
engine::IndexDef indexDefOf(const IndexLayout &index);

// The table definition of a layout under the given stored name: its columns,
// its declared indexes, then its own (TableLayout::ownIndexes).
engine::TableDef tableDefOf(const TableLayout &layout, const QString &name);

// Creates the table `name` with the layout's columns and indexes, all in one
// step: a failure (a table of that name exists, the database is read-only)
// leaves the file as it was and reaches the caller as engine::DbError. An empty
// name raises TableNameRefused.
void createTable(engine::Database &db, const TableLayout &layout, const QString &name);

} // namespace cc::schema
