// A prepared statement of the engine below: binds values as parameters,
// steps through rows and reads columns as the values callers expect.
// Internal to the engine layer.
#pragma once

#include "platform/engine/ColumnDecl.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace cc::engine {

// What a caller derives from a prepared statement's columns (their names and
// declared types), kept with the statement while it waits for its next use: a
// prepared statement describes the same columns for as long as it lives (a
// definition finalizes every kept statement).
struct StatementNotes {
    virtual ~StatementNotes() = default;
};

class Statement
{
public:
    Statement(sqlite3 *db, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Binds `params` to ?1, ?2, ...; parameters beyond the statement's highest
    // number are ignored (a statement may use only some of them).
    void bindAll(const QVariantList &params);
    void bind(int index, const QVariant &value);
    // Binds column `column` of the row `from` stands on, as it is stored.
    void bindValue(int index, sqlite3_stmt *from, int column);

    // Next row: true while there is one. Throws the mapped engine error.
    bool step();
    void reset();

    int columnCount() const;
    QString columnName(int i) const;
    QString declType(int i) const;
    QString originTable(int i) const;
    QString originColumn(int i) const;

    // The column as the record sets give it: Null as an invalid QVariant,
    // text as QString, whole numbers as int, other numbers as double.
    QVariant value(int i, ColumnKind kind = ColumnKind::Unknown) const;
    qint64 int64(int i) const;

    bool isReadOnly() const;
    sqlite3_stmt *handle() const { return stmt_; }
    const QString &sql() const { return sql_; }

    // The notes kept with this statement, if it was prepared before and noted then.
    const std::shared_ptr<const StatementNotes> &notes() const { return notes_; }
    void keepNotes(std::shared_ptr<const StatementNotes> notes) const { notes_ = std::move(notes); }

private:
    sqlite3 *db_;
    sqlite3_stmt *stmt_ = nullptr;
    QString sql_;
    bool definition_ = false;
    mutable std::shared_ptr<const StatementNotes> notes_;
};

// The rows the engine's statements have stepped to on this thread, in all:
// what a piece of work passed, whatever the size of its tables (tests and
// measurements).
qint64 rowsStepped();

// Runs `sql` to its end with `params`; returns the number of rows it changed.
int execSql(sqlite3 *db, const QString &sql, const QVariantList &params = {});

// The first column of the first row of `sql`, or an invalid QVariant.
QVariant scalarSql(sqlite3 *db, const QString &sql, const QVariantList &params = {});

} // namespace cc::engine
