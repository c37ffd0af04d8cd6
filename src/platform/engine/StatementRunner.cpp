#include "platform/engine/StatementRunner.h"

#include "platform/engine/FileConnection.h"
#include "platform/engine/DbError.h"
#include "platform/engine/GroupCommit.h"
#include "platform/engine/Schema.h"
#include "platform/engine/Statement.h"

#include <QFileInfo>

#include <memory>
#include <optional>

namespace cc::engine {

namespace {

QString columnList(const QStringList &names)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted.append(quoteName(name));
    return quoted.join(QLatin1String(", "));
}

QString requireTable(sqlite3 *db, const QString &table)
{
    const QString stored = schema::storedTableName(db, table);
    if (stored.isEmpty())
        raise(err::InputTableNotFound, table);
    return stored;
}

// The columns of the query's result, declared as above after its first row.
QList<ColumnDecl> resultColumns(sqlite3 *db, const QString &sql, const QVariantList &params)
{
    Statement query(db, sql);
    query.bindAll(params);
    const bool hasRow = query.step();
    return declaredColumns(query, hasRow);
}

QStringList namesOf(const QList<ColumnDecl> &columns)
{
    QStringList names;
    for (const ColumnDecl &column : columns)
        names.append(column.name);
    return names;
}

// INSERT INTO t SELECT ...: the query's columns go into the target's columns
// of the same names; with SELECT * from one table, the columns both tables have.
int runInsertSelect(FileConnection &connection, const ParsedStatement &p, const QVariantList &params)
{
    sqlite3 *db = connection.db();
    const QString target = requireTable(db, p.table);
    const QStringList targetNames = namesOf(schema::columns(db, target));
    SelectQuery select = p.select;
    QStringList names;
    if (select.listIsStar && !select.table.isEmpty()) {
        const QString source = requireTable(db, select.table);
        const QStringList sourceNames = namesOf(schema::columns(db, source));
        for (const QString &name : targetNames) {
            if (sourceNames.contains(name, Qt::CaseInsensitive))
                names.append(name);
        }
        if (names.isEmpty())
            raise(err::UnknownInsertField, QStringLiteral("*"));
        select.list = columnList(names);
    } else {
        names = namesOf(resultColumns(db, select.sql(), params));
        for (const QString &name : names) {
            if (!targetNames.contains(name, Qt::CaseInsensitive))
                raise(err::UnknownInsertField, name);
        }
    }
    return execSql(db, QStringLiteral("INSERT INTO %1 (%2) %3")
                           .arg(quoteName(target), columnList(names), select.sql()),
                   params);
}

// SELECT ... INTO t IN 'other file' FROM ...: the query runs here and its
// rows go into the new table through the other file's own connection, the
// one this process has open or a new one kept open afterwards. Attaching the
// file instead would read and parse its whole schema at every copy, which a
// loop copying table after table into a file of thousands of tables cannot
// afford. The copy is committed at once, as the turn's writes were before it.
int selectIntoOtherFile(sqlite3 *db, const ParsedStatement &p, const QVariantList &params)
{
    std::shared_ptr<FileConnection> target = FileConnection::find(p.intoFile);
    if (target && target->exclusive)
        raise(err::FileInUse, p.intoFile);
    if (!target)
        target = FileConnection::openWithKnownKey(p.intoFile);
    GroupCommit::endReadHold(target->db());

    Statement query(db, p.select.sql());
    query.bindAll(params);
    bool hasRow = query.step();
    const QList<ColumnDecl> columns = declaredColumns(query, hasRow);
    Savepoint savepoint(*target);
    schema::createTable(target->db(), p.table, columns);
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks.append(QStringLiteral("?%1").arg(i + 1));
    Statement insert(target->db(), QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(quoteName(p.table), columnList(namesOf(columns)),
                                            marks.join(QLatin1String(", "))));
    int rows = 0;
    for (; hasRow; hasRow = query.step()) {
        for (int i = 0; i < columns.size(); ++i)
            insert.bindValue(i + 1, query.handle(), i);
        insert.step();
        insert.reset();
        ++rows;
    }
    savepoint.commit();
    if (target->handles == 0)
        FileConnection::keep(target);
    return rows;
}

// SELECT ... INTO t [IN 'file'] FROM ...: a new table with the query's
// column declarations (no indexes), holding the query's rows.
int runSelectInto(FileConnection &connection, const ParsedStatement &p, const QVariantList &params)
{
    sqlite3 *db = connection.db();
    if (!p.intoFile.isEmpty() && FileConnection::canonicalPath(p.intoFile) != connection.path()) {
        if (!QFileInfo::exists(p.intoFile))
            raise(err::FileNotFound, p.intoFile);
        return selectIntoOtherFile(db, p, params);
    }
    const QList<ColumnDecl> columns = resultColumns(db, p.select.sql(), params);
    Savepoint savepoint(connection);
    schema::createTable(db, p.table, columns);
    const int rows = execSql(db, QStringLiteral("INSERT INTO %1 (%2) %3")
                                     .arg(quoteName(p.table), columnList(namesOf(columns)), p.select.sql()),
                             params);
    savepoint.commit();
    return rows;
}

int runCreateTable(FileConnection &connection, const ParsedStatement &p)
{
    Savepoint savepoint(connection);
    schema::createTable(connection.db(), p.table, p.columns);
    for (const IndexSpec &index : p.indexes)
        schema::createIndex(connection.db(), p.table, index);
    savepoint.commit();
    return 0;
}

int runAddColumns(FileConnection &connection, const ParsedStatement &p)
{
    Savepoint savepoint(connection);
    for (const ColumnDecl &column : p.columns)
        schema::addColumn(connection.db(), p.table, column, err::FieldExists);
    savepoint.commit();
    return 0;
}

} // namespace

QList<ColumnDecl> declaredColumns(const Statement &query, bool hasRow)
{
    QList<ColumnDecl> columns;
    for (int i = 0; i < query.columnCount(); ++i) {
        ColumnDecl column = columnFromDeclType(query.columnName(i), query.declType(i));
        if (column.kind == ColumnKind::Unknown) {
            const bool text = hasRow && query.value(i).typeId() == QMetaType::QString;
            column.kind = text ? ColumnKind::Memo : ColumnKind::Double;
        }
        column.notNull = false;
        columns.append(column);
    }
    return columns;
}

int runStatement(FileConnection &connection, const ParsedStatement &p, const QVariantList &params)
{
    sqlite3 *db = connection.db();
    switch (p.kind) {
    case StatementKind::Select:
        raise(err::CannotExecuteSelect);
    case StatementKind::SelectInto:
        return runSelectInto(connection, p, params);
    case StatementKind::InsertSelect:
        return runInsertSelect(connection, p, params);
    case StatementKind::Insert:
    case StatementKind::Update:
    case StatementKind::Delete:
        return execSql(db, p.sql, params);
    case StatementKind::CreateTable:
        return runCreateTable(connection, p);
    case StatementKind::CreateIndex:
        schema::createIndex(db, p.table, p.indexes.value(0));
        return 0;
    case StatementKind::DropTable:
        schema::dropTable(db, p.table);
        return 0;
    case StatementKind::DropIndex:
        schema::dropIndex(db, p.table, p.indexName);
        return 0;
    case StatementKind::AddColumns:
        return runAddColumns(connection, p);
    }
    return 0;
}

} // namespace cc::engine
