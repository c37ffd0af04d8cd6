// Reads an SQL statement in the dialect the system writes (the original
// engine's) and gives the engine layer what it needs to run it here:
//  - strings in '...' and "...", [bracketed] names, names starting with digits;
//  - True/False as -1/0, & as concatenation, #m/d/yyyy# as a day number,
//    Mod as %, / always dividing as decimals;
//  - every string literal and ? parameter marked with the JET collation, so
//    text comparisons ignore letter case and trailing blanks; one compared
//    with a plain column instead leaves the comparison to the column's own
//    collation (JET on text, the binary order on numbers), so the column's
//    index serves it (ColumnComparisons.h, CollationMarks.h);
//  - functions renamed where the engine below reserves the name (Left, Right,
//    IsNull);
//  - SELECT TOP n as LIMIT, SELECT ALL DISTINCT as DISTINCT, DELETE * FROM;
//  - unsorted single-table SELECTs read in insertion order, sorted ones keep
//    it among rows whose sort keys are equal;
//  - data-definition and copy statements taken apart for the engine layer to
//    carry out (CREATE TABLE, CREATE INDEX, DROP INDEX ... ON, ALTER TABLE
//    ADD, SELECT ... INTO [IN 'file'], INSERT INTO t SELECT ...).
#pragma once

#include "platform/engine/ColumnDecl.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace cc::engine {

enum class StatementKind {
    Select,
    SelectInto,   // SELECT ... INTO table [IN 'file'] FROM ...
    Insert,       // INSERT with VALUES or with a column list
    InsertSelect, // INSERT INTO table SELECT ... (columns matched by name)
    Update,
    Delete,
    CreateTable,
    CreateIndex,
    DropTable,
    DropIndex,
    AddColumns,   // ALTER TABLE t ADD [COLUMN] ...
};

// A SELECT taken apart; every piece is already translated.
struct SelectQuery
{
    QString distinct;   // "DISTINCT " or empty
    QString list;       // select list
    bool listIsStar = false;
    QString from;       // FROM clause without the keyword; empty without FROM
    QString table;      // the one table of FROM, when FROM names exactly one
    QString tail;       // WHERE / GROUP BY / HAVING / ORDER BY ...
    QString where;      // the WHERE condition without its keyword; empty without one
    QString limit;      // " LIMIT n" (from TOP n)
    bool simple = false;   // one table, no grouping, aggregate, DISTINCT or UNION
    bool sorted = false;   // has its own ORDER BY

    // The whole statement; a simple query reads in insertion order, or in
    // insertion order among the rows its own ORDER BY finds equal.
    QString sql() const;
    // Only the row ids of the rows the query selects, in its order.
    QString keysetSql() const;
    // The condition that picks one row by its row id, given as parameter
    // `rowIdParam`, and only while the query's own condition selects it (a row
    // id the engine gave again to a row added since is not that row); with
    // `selectedOnly` false, by row id alone.
    QString rowCondition(int rowIdParam, bool selectedOnly = true) const;
    // The select list of the one row that rowCondition picks.
    QString rowSql(int rowIdParam, bool selectedOnly = true) const;
};

struct IndexSpec
{
    QString name;
    QStringList columns;
    QList<bool> descending;
    bool unique = false;
    bool primary = false;
};

struct ParsedStatement
{
    StatementKind kind = StatementKind::Select;
    QString sql;              // the translated text (plain statements)
    int parameterCount = 0;
    QString table;            // target/subject table
    QString intoFile;         // SELECT INTO ... IN 'file'
    SelectQuery select;       // Select, SelectInto, InsertSelect
    QList<ColumnDecl> columns;  // CreateTable, AddColumns
    QList<IndexSpec> indexes;   // CreateTable constraints, CreateIndex
    QString indexName;          // DropIndex
};

// Throws DbError: invalid SQL statement, syntax error, field definition
// syntax error, characters after the end of the statement.
ParsedStatement translateSql(const QString &sql);

// True when `source` is an SQL statement rather than a table name (it starts
// with a statement's keyword followed by a blank or punctuation).
bool looksLikeSql(const QString &source);

} // namespace cc::engine
