/*
 * Answers questions about the tables, columns and indexes of a schema and runs the statements that
 * change them. A read goes to the SchemaCatalogue of the handle when it has one and the main
 * schema is meant, and otherwise straight to the readers of SchemaReads. A change first looks up
 * the stored spelling of the table and checks for clashes, then takes an OwnDefinition, runs its
 * SQL and enters the result into the catalogue. That order matters, because the catalogue must
 * note the schema version before the SQL moves it.
 */
#include "platform/engine/Schema.h"

#include "platform/engine/DbError.h"
#include "platform/engine/DefinitionBatch.h"
#include "platform/engine/SchemaCatalogue.h"
#include "platform/engine/Statement.h"

#include <algorithm>

namespace cc::engine::schema {

namespace {

const QString kMainSchema = QStringLiteral("main");

// Each part is quoted by itself so that the dot stays a separator; quoted together they would be
// one name with a dot in it.
QString qualified(const QString &schema, const QString &name)
{
    return quoteName(schema) + u'.' + quoteName(name);
}

// The catalogue of the file's main schema; nullptr for another schema or a
// handle opened for maintenance work, which are read afresh.
SchemaCatalogue *catalogueFor(sqlite3 *db, const QString &schema)
{
    return schema.compare(kMainSchema, Qt::CaseInsensitive) == 0 ? SchemaCatalogue::of(db) : nullptr;
}

// A definition of this connection's own, entered into the catalogue once made.
class OwnDefinition
{
public:
    // Construct it after the checks and right before the SQL: begin() brings the catalogue up to
    // date and returns the version that the entry is later measured against. Without a catalogue
    // the object tests false, before() is 0 and callers skip the entry.
    OwnDefinition(sqlite3 *db, const QString &schema = kMainSchema)
        : catalogue_(catalogueFor(db, schema)), before_(catalogue_ ? catalogue_->begin() : 0)
    {
    }
    SchemaCatalogue *operator->() const { return catalogue_; }
    explicit operator bool() const { return catalogue_ != nullptr; }
    qint64 before() const { return before_; }

private:
    // Declared ahead of before_, whose initializer already uses it.
    SchemaCatalogue *catalogue_;
    qint64 before_;
};

// Callers go on with the returned spelling rather than their own, since stored index names are
// built from it. Each caller passes the error that a missing table means for its operation.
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

// Expects the stored table name and columns already checked. For table Orders and an index ByDate
// on Day and No with descending {true}, it creates Orders$ByDate on (Day DESC, No).
void createIndexSql(sqlite3 *db, const QString &table, const IndexSpec &index)
{
    QStringList columns;
    for (qsizetype i = 0; i < index.columns.size(); ++i) {
        // The flags may be fewer than the columns; a column without one is ascending.
        const bool descending = i < index.descending.size() && index.descending[i];
        columns.append(quoteName(index.columns[i]) + (descending ? QStringLiteral(" DESC") : QString()));
    }
    const QString stored = storedIndexName(table, index);
    const OwnDefinition definition(db);
    DefinitionBatch::indexComing(db);
    // A primary index is made UNIQUE even when its spec does not say so.
    execSql(db, QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                    .arg(index.unique || index.primary ? QStringLiteral("UNIQUE ") : QString(),
                         quoteName(stored), quoteName(table), columns.join(QLatin1String(", "))));
    if (definition)
        definition->indexCreated(definition.before(), table, stored);
    DefinitionBatch::indexMade(db);
}

// Takes the stored index name, such as Orders$ByDate, not the declared ByDate.
void dropIndexSql(sqlite3 *db, const QString &table, const QString &storedIndex)
{
    DefinitionBatch::refuseOtherDefinition(db);
    const OwnDefinition definition(db);
    execSql(db, QStringLiteral("DROP INDEX ") + quoteName(storedIndex));
    if (definition)
        definition->indexDropped(definition.before(), table, storedIndex);
}

} // namespace

QStringList tableNames(sqlite3 *db, const QString &schema)
{
    if (SchemaCatalogue *catalogue = catalogueFor(db, schema))
        return catalogue->tableNames();
    QStringList names;
    for (const SchemaEntry &entry : readSchemaEntries(db, schema)) {
        if (entry.isTable && !entry.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            names.append(entry.name);
    }
    // The entries arrive in rowid order, so the alphabetical order has to be made here, by the
    // same comparison as in the catalogue.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

QString storedTableName(sqlite3 *db, const QString &table, const QString &schema)
{
    if (SchemaCatalogue *catalogue = catalogueFor(db, schema))
        return catalogue->storedTableName(table);
    return readStoredTableName(db, table, schema);
}

QList<ColumnDecl> columns(sqlite3 *db, const QString &table, const QString &schema)
{
    if (SchemaCatalogue *catalogue = catalogueFor(db, schema))
        return catalogue->columns(table);
    return readColumns(db, table, schema);
}

QList<StoredIndex> indexes(sqlite3 *db, const QString &table, const QString &schema)
{
    if (SchemaCatalogue *catalogue = catalogueFor(db, schema))
        return catalogue->indexes(table);
    return readIndexes(db, table, readIndexNames(db, table, schema), schema);
}

QStringList indexNames(sqlite3 *db, const QString &table)
{
    const QString stored = requireTable(db, table, err::ItemNotFound);
    if (SchemaCatalogue *catalogue = catalogueFor(db, kMainSchema))
        return catalogue->indexNames(stored);
    // The stored table name is also the prefix that declaredIndexName() strips, so the lookup
    // above has to come first.
    QStringList names;
    for (const QString &index : readIndexNames(db, stored, kMainSchema))
        names.append(declaredIndexName(stored, index));
    return names;
}

void createTable(sqlite3 *db, const QString &table, const QList<ColumnDecl> &columns,
                 const QString &schema)
{
    // Only a definition in the main schema is put to the batch; a table for an attached schema
    // goes ahead without asking.
    if (schema.compare(kMainSchema, Qt::CaseInsensitive) == 0)
        DefinitionBatch::refuseOtherDefinition(db);
    if (!storedTableName(db, table, schema).isEmpty())
        raise(err::TableExists, table);
    if (columns.isEmpty())
        raise(err::NoFieldDefined);
    QStringList clauses;
    // Compares each column with those before it, ignoring case: with Id and ID the clash shows at
    // i = 1, k = 0, before any SQL is run.
    for (qsizetype i = 0; i < columns.size(); ++i) {
        for (qsizetype k = 0; k < i; ++k) {
            if (columns[k].name.compare(columns[i].name, Qt::CaseInsensitive) == 0)
                raise(err::FieldDefinedTwice);
        }
        clauses.append(columnSql(columns[i]));
    }
    // For a schema other than main this holds no catalogue, so the new table is not entered
    // anywhere.
    const OwnDefinition definition(db, schema);
    execSql(db, QStringLiteral("CREATE TABLE %1 (%2)")
                    .arg(qualified(schema, table), clauses.join(QLatin1String(", "))));
    if (definition)
        definition->tableCreated(definition.before(), table);
}

void createIndex(sqlite3 *db, const QString &table, const IndexSpec &index)
{
    const QString stored = requireTable(db, table, err::InputTableNotFound);
    // Declared names are compared, not stored ones. A primary index Id is stored as Orders$Id$pk
    // and a plain one as Orders$Id, so SQLite would accept both, but here they clash.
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
    // The loop runs over a list returned by value, so `existing` stays valid while dropIndexSql()
    // resets the details kept in the catalogue.
    for (const StoredIndex &existing : indexes(db, stored)) {
        if (existing.spec.name.compare(index, Qt::CaseInsensitive) == 0) {
            dropIndexSql(db, stored, existing.storedName);
            return;
        }
    }
    raise(err::ConstraintNotFound);
}

void dropTable(sqlite3 *db, const QString &table)
{
    DefinitionBatch::refuseOtherDefinition(db);
    const QString stored = requireTable(db, table, err::TableNotFoundOnDrop);
    const OwnDefinition definition(db);
    // SQLite drops the indexes of a table along with it, and the catalogue keeps their names
    // inside the table's entry, so one tableDropped() covers both.
    execSql(db, QStringLiteral("DROP TABLE ") + quoteName(stored));
    if (definition)
        definition->tableDropped(definition.before(), stored);
}

void addColumn(sqlite3 *db, const QString &table, const ColumnDecl &column, int existsError)
{
    DefinitionBatch::refuseOtherDefinition(db);
    const QString stored = requireTable(db, table, err::InputTableNotFound);
    if (hasColumn(columns(db, stored), column.name))
        raise(existsError, column.name, stored);
    ColumnDecl added = column;
    added.notNull = false; // existing rows have no value for it
    const OwnDefinition definition(db);
    execSql(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteName(stored), columnSql(added)));
    // Only the kept columns are reset; the next columns() call reads them back from the file, the
    // new one included.
    if (definition)
        definition->columnsChanged(definition.before(), stored);
}

// The rename itself is not entered: the catalogue reads the schema table once
// more at its next ask, as after another process's change.
void renameTable(sqlite3 *db, const QString &from, const QString &to)
{
    DefinitionBatch::refuseOtherDefinition(db);
    const QString stored = requireTable(db, from, err::InputTableNotFound);
    const QString existing = storedTableName(db, to);
    // Finding the table itself under the new name is allowed, so a rename that only changes letter
    // case, orders to Orders, goes through.
    if (!existing.isEmpty() && existing.compare(stored, Qt::CaseInsensitive) != 0)
        raise(err::ObjectExists, to);
    // Stored index names begin with the table name, so each index is dropped and made again:
    // Orders$ByDate becomes Sales$ByDate. The specs must be read before the drops, after which the
    // file no longer has them.
    const QList<StoredIndex> tableIndexes = indexes(db, stored);
    for (const StoredIndex &index : tableIndexes)
        dropIndexSql(db, stored, index.storedName);
    execSql(db, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteName(stored), quoteName(to)));
    // The first begin() in here finds the version moved by the rename and reads the schema table
    // again, so the indexes are entered under the new table name.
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
    // The braces make a list of one flag; in parentheses the value would be taken as a size. A
    // descending first field with two thenBy fields gives {true, false, false}.
    QList<bool> descending{!index.ascending};
    for (qsizetype i = 0; i < index.thenBy.size(); ++i)
        descending.append(false);
    return IndexSpec{index.name, index.fields(), descending, index.unique || index.primary, index.primary};
}

} // namespace cc::engine::schema
