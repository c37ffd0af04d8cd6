#include "platform/engine/SchemaReads.h"

#include "platform/engine/Statement.h"

#include <QHash>

namespace cc::engine::schema {

namespace {

// Part of the names inside existing files: with another suffix their primary indexes would read
// back as ordinary ones.
const QString kPrimarySuffix = QStringLiteral("$pk");

QString schemaTable(const QString &schema)
{
    return quoteName(schema) + QStringLiteral(".sqlite_master");
}

} // namespace

// Index names are shared by all tables of a schema in SQLite, so the table name in front lets two
// tables each have an index Id. The primary index Id of Orders is stored as Orders$Id$pk.
QString storedIndexName(const QString &table, const IndexSpec &index)
{
    return table + u'$' + index.name + (index.primary ? kPrimarySuffix : QString());
}

// For table Orders, Orders$Id$pk gives Id and sets `primary`. A name without the table prefix
// comes back whole and counts as not primary, whatever its ending.
QString declaredIndexName(const QString &table, const QString &storedName, bool *primary)
{
    QString name = storedName;
    bool isPrimary = false;
    const QString prefix = table + u'$';
    if (name.startsWith(prefix, Qt::CaseInsensitive)) {
        name = name.mid(prefix.size());
        if (name.endsWith(kPrimarySuffix)) {
            isPrimary = true;
            name.chop(kPrimarySuffix.size());
        }
    }
    if (primary)
        *primary = isPrimary;
    return name;
}

QList<SchemaEntry> readSchemaEntries(sqlite3 *db, const QString &schema)
{
    // Indexes that SQLite makes itself for UNIQUE or PRIMARY KEY clauses have no SQL text and are
    // left out.
    Statement statement(db, QStringLiteral("SELECT type = 'table', name, tbl_name FROM %1 "
                                           "WHERE type = 'table' OR (type = 'index' AND sql IS NOT NULL) "
                                           "ORDER BY rowid")
                                .arg(schemaTable(schema)));
    QList<SchemaEntry> entries;
    while (statement.step())
        entries.append({statement.value(0).toInt() != 0, statement.value(1).toString(), statement.value(2).toString()});
    return entries;
}

QString readStoredTableName(sqlite3 *db, const QString &table, const QString &schema)
{
    return scalarSql(db,
                     QStringLiteral("SELECT name FROM %1 WHERE type = 'table' AND name = ?1 COLLATE NOCASE")
                         .arg(schemaTable(schema)),
                     {table})
        .toString();
}

QStringList readIndexNames(sqlite3 *db, const QString &table, const QString &schema)
{
    Statement names(db, QStringLiteral("SELECT name FROM %1 WHERE type = 'index' "
                                       "AND tbl_name = ?1 COLLATE NOCASE AND sql IS NOT NULL "
                                       "ORDER BY rowid")
                            .arg(schemaTable(schema)));
    names.bindAll({table});
    QStringList found;
    while (names.step())
        found.append(names.value(0).toString());
    return found;
}

QList<ColumnDecl> readColumns(sqlite3 *db, const QString &table, const QString &schema)
{
    Statement statement(db, QStringLiteral("PRAGMA %1.table_info(%2)")
                                .arg(quoteName(schema), quoteName(table)));
    QList<ColumnDecl> result;
    while (statement.step()) {
        ColumnDecl column = columnFromDeclType(statement.value(1).toString(),
                                               statement.value(2).toString());
        column.notNull = statement.value(3).toInt() != 0;
        result.append(column);
    }
    return result;
}

QList<StoredIndex> readIndexes(sqlite3 *db, const QString &table, const QStringList &storedNames,
                               const QString &schema)
{
    QList<StoredIndex> result;
    if (storedNames.isEmpty())
        return result;
    QHash<QString, bool> unique;
    {
        Statement list(db, QStringLiteral("PRAGMA %1.index_list(%2)")
                               .arg(quoteName(schema), quoteName(table)));
        while (list.step())
            unique.insert(list.value(1).toString(), list.value(2).toInt() != 0);
    }
    for (const QString &storedName : storedNames) {
        StoredIndex index;
        index.storedName = storedName;
        bool primary = false;
        const QString name = declaredIndexName(table, storedName, &primary);
        index.spec.name = name;
        index.spec.primary = primary;
        index.spec.unique = unique.value(storedName) || primary;
        Statement info(db, QStringLiteral("PRAGMA %1.index_xinfo(%2)")
                               .arg(quoteName(schema), quoteName(storedName)));
        while (info.step()) {
            // index_xinfo also lists the columns SQLite adds to find the row, such as the rowid;
            // their key flag is 0.
            if (info.value(5).toInt() == 0)
                continue; // not a key column
            index.spec.columns.append(info.value(2).toString());
            index.spec.descending.append(info.value(3).toInt() != 0);
        }
        // The definition keeps the direction of the first field only: Day DESC, No becomes field
        // Day, not ascending, followed by No. The spec keeps every direction, which is why
        // renameTable() rebuilds from it.
        index.def = IndexDef{name, index.spec.columns.value(0),
                             !index.spec.descending.value(0, false), primary, index.spec.unique,
                             index.spec.columns.mid(1)};
        result.append(index);
    }
    return result;
}

} // namespace cc::engine::schema
