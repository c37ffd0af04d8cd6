#include "platform/engine/Schema.h"

#include "platform/engine/DbError.h"
#include "platform/engine/Statement.h"

#include <QHash>

#include <algorithm>

namespace cc::engine::schema {

namespace {

const QString kPrimarySuffix = QStringLiteral("$pk");

QString storedIndexName(const QString &table, const IndexSpec &index)
{
    return table + u'$' + index.name + (index.primary ? kPrimarySuffix : QString());
}

QString qualified(const QString &schema, const QString &name)
{
    return quoteName(schema) + u'.' + quoteName(name);
}

QString requireTable(sqlite3 *db, const QString &table, int missingError)
{
    const QString stored = storedTableName(db, table);
    if (stored.isEmpty())
        raise(missingError, table);
    return stored;
}

bool hasColumn(const QList<ColumnDecl> &columns, const QString &name)
{
    return std::any_of(columns.begin(), columns.end(), [&](const ColumnDecl &c) {
        return c.name.compare(name, Qt::CaseInsensitive) == 0;
    });
}

void createIndexSql(sqlite3 *db, const QString &table, const IndexSpec &index)
{
    QStringList columns;
    for (qsizetype i = 0; i < index.columns.size(); ++i) {
        const bool descending = i < index.descending.size() && index.descending[i];
        columns.append(quoteName(index.columns[i]) + (descending ? QStringLiteral(" DESC") : QString()));
    }
    execSql(db, QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                    .arg(index.unique || index.primary ? QStringLiteral("UNIQUE ") : QString(),
                         quoteName(storedIndexName(table, index)), quoteName(table),
                         columns.join(QLatin1String(", "))));
}

} // namespace

QStringList tableNames(sqlite3 *db, const QString &schema)
{
    Statement statement(db, QStringLiteral("SELECT name FROM %1 WHERE type = 'table'")
                                .arg(qualified(schema, QStringLiteral("sqlite_master"))));
    QStringList names;
    while (statement.step()) {
        const QString name = statement.value(0).toString();
        if (!name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            names.append(name);
    }
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

QString storedTableName(sqlite3 *db, const QString &table, const QString &schema)
{
    return scalarSql(db,
                     QStringLiteral("SELECT name FROM %1 WHERE type = 'table' AND name = ?1 COLLATE NOCASE")
                         .arg(qualified(schema, QStringLiteral("sqlite_master"))),
                     {table})
        .toString();
}

QList<ColumnDecl> columns(sqlite3 *db, const QString &table, const QString &schema)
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

QList<StoredIndex> indexes(sqlite3 *db, const QString &table, const QString &schema)
{
    QHash<QString, bool> unique;
    {
        Statement list(db, QStringLiteral("PRAGMA %1.index_list(%2)")
                               .arg(quoteName(schema), quoteName(table)));
        while (list.step())
            unique.insert(list.value(1).toString(), list.value(2).toInt() != 0);
    }
    Statement names(db, QStringLiteral("SELECT name FROM %1 WHERE type = 'index' "
                                       "AND tbl_name = ?1 COLLATE NOCASE AND sql IS NOT NULL "
                                       "ORDER BY rowid")
                            .arg(qualified(schema, QStringLiteral("sqlite_master"))));
    names.bindAll({table});
    QList<StoredIndex> result;
    while (names.step()) {
        StoredIndex index;
        index.storedName = names.value(0).toString();
        QString name = index.storedName;
        const QString prefix = table + u'$';
        bool primary = false;
        if (name.startsWith(prefix, Qt::CaseInsensitive)) {
            name = name.mid(prefix.size());
            if (name.endsWith(kPrimarySuffix)) {
                primary = true;
                name.chop(kPrimarySuffix.size());
            }
        }
        index.spec.name = name;
        index.spec.primary = primary;
        index.spec.unique = unique.value(index.storedName) || primary;
        Statement info(db, QStringLiteral("PRAGMA %1.index_xinfo(%2)")
                               .arg(quoteName(schema), quoteName(index.storedName)));
        while (info.step()) {
            if (info.value(5).toInt() == 0)
                continue; // not a key column
            index.spec.columns.append(info.value(2).toString());
            index.spec.descending.append(info.value(3).toInt() != 0);
        }
        index.def = IndexDef{name, index.spec.columns.value(0),
                             !index.spec.descending.value(0, false), primary, index.spec.unique};
        result.append(index);
    }
    return result;
}

void createTable(sqlite3 *db, const QString &table, const QList<ColumnDecl> &columns,
                 const QString &schema)
{
    if (!storedTableName(db, table, schema).isEmpty())
        raise(err::TableExists, table);
    if (columns.isEmpty())
        raise(err::NoFieldDefined);
    QStringList clauses;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        for (qsizetype k = 0; k < i; ++k) {
            if (columns[k].name.compare(columns[i].name, Qt::CaseInsensitive) == 0)
                raise(err::FieldDefinedTwice);
        }
        clauses.append(columnSql(columns[i]));
    }
    execSql(db, QStringLiteral("CREATE TABLE %1 (%2)")
                    .arg(qualified(schema, table), clauses.join(QLatin1String(", "))));
}

void createIndex(sqlite3 *db, const QString &table, const IndexSpec &index)
{
    const QString stored = requireTable(db, table, err::InputTableNotFound);
    for (const StoredIndex &existing : indexes(db, stored)) {
        if (existing.spec.name.compare(index.name, Qt::CaseInsensitive) == 0)
            raise(err::IndexExists, stored, index.name);
    }
    const QList<ColumnDecl> tableColumns = columns(db, stored);
    for (const QString &column : index.columns) {
        if (!hasColumn(tableColumns, column))
            raise(err::ItemNotFound);
    }
    createIndexSql(db, stored, index);
}

void dropIndex(sqlite3 *db, const QString &table, const QString &index)
{
    const QString stored = requireTable(db, table, err::ConstraintNotFound);
    for (const StoredIndex &existing : indexes(db, stored)) {
        if (existing.spec.name.compare(index, Qt::CaseInsensitive) == 0) {
            execSql(db, QStringLiteral("DROP INDEX ") + quoteName(existing.storedName));
            return;
        }
    }
    raise(err::ConstraintNotFound);
}

void dropTable(sqlite3 *db, const QString &table)
{
    const QString stored = requireTable(db, table, err::TableNotFoundOnDrop);
    execSql(db, QStringLiteral("DROP TABLE ") + quoteName(stored));
}

void addColumn(sqlite3 *db, const QString &table, const ColumnDecl &column, int existsError)
{
    const QString stored = requireTable(db, table, err::InputTableNotFound);
    if (hasColumn(columns(db, stored), column.name))
        raise(existsError, column.name, stored);
    ColumnDecl added = column;
    added.notNull = false; // existing rows have no value for it
    execSql(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteName(stored), columnSql(added)));
}

void renameTable(sqlite3 *db, const QString &from, const QString &to)
{
    const QString stored = requireTable(db, from, err::InputTableNotFound);
    const QString existing = storedTableName(db, to);
    if (!existing.isEmpty() && existing.compare(stored, Qt::CaseInsensitive) != 0)
        raise(err::ObjectExists, to);
    const QList<StoredIndex> tableIndexes = indexes(db, stored);
    for (const StoredIndex &index : tableIndexes)
        execSql(db, QStringLiteral("DROP INDEX ") + quoteName(index.storedName));
    execSql(db, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteName(stored), quoteName(to)));
    for (const StoredIndex &index : tableIndexes)
        createIndexSql(db, to, index.spec);
}

TableDef tableDef(sqlite3 *db, const QString &table)
{
    const QString stored = requireTable(db, table, err::ItemNotFound);
    TableDef def(stored);
    for (const ColumnDecl &column : columns(db, stored))
        def.addField(fieldFromColumn(column));
    for (const StoredIndex &index : indexes(db, stored))
        def.addIndex(index.def);
    return def;
}

IndexSpec indexSpecOf(const IndexDef &index)
{
    return IndexSpec{index.name, {index.field}, {!index.ascending}, index.unique || index.primary,
                     index.primary};
}

} // namespace cc::engine::schema
