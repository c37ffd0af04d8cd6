/*
 * Runs one SQL statement on a SQLite connection: it is taken from the statement cache or prepared,
 * given its parameters, stepped row by row and read column by column, then handed back to the
 * cache or finalized on destruction. Values are bound before the first step, and columns are read
 * only while step() has returned true. Failures leave as DbError through throwSqliteError. execSql
 * and scalarSql wrap the whole sequence for callers that need just a change count or a single
 * value.
 */
#include "platform/engine/Statement.h"

#include "platform/engine/CollationMarks.h"
#include "platform/engine/GroupCommit.h"
#include "platform/engine/SqliteError.h"
#include "platform/engine/StatementCache.h"
#include "platform/engine/StatementPlans.h"
#include "platform/engine/ValueCoercion.h"
#include "platform/text/Numbers.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <sqlite3.h>

#include <cmath>
#include <limits>

namespace cc::engine {

namespace {

// Each thread has its own running total, which is not set back here; a caller measures a piece of
// work by the difference between two readings.
qint64 &steppedRows()
{
    thread_local qint64 rows = 0;
    return rows;
}

QVariant wholeNumber(qint64 n)
{
    // 2147483647 still comes back as int, 2147483648 as qlonglong.
    if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
        return QVariant(int(n));
    return QVariant(qlonglong(n));
}

QString columnText(sqlite3_stmt *stmt, int i)
{
    // The text must be fetched before its length: sqlite3_column_text may convert the value, and
    // sqlite3_column_bytes then counts the converted UTF-8 bytes.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt, i));
}

} // namespace

Statement::Statement(sqlite3 *db, const QString &sql)
    : db_(db), sql_(sql), definition_(statementcache::isDefinition(sql))
{
    if (plansObserved())
        notePlan(db, sql);
    // Data-definition statements bypass the cache both here and in the destructor.
    if (!definition_)
        stmt_ = statementcache::take(db, sql, &notes_);
    if (stmt_)
        return;
    const int rc = prepareStatement(db, sql, &stmt_);
    if (rc != SQLITE_OK) {
        // The destructor does not run when a constructor throws, so the handle is released here;
        // finalizing a null one does nothing.
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throwSqliteError(db, rc, sql);
    }
}

Statement::~Statement()
{
    if (definition_) {
        sqlite3_finalize(stmt_);
        statementcache::forgetAll(); // the statements kept may describe the old columns
        return;
    }
    // When give() returns false, the handle still belongs to this object and has to be finalized
    // here.
    if (stmt_ && !statementcache::give(db_, sql_, stmt_, std::move(notes_)))
        sqlite3_finalize(stmt_);
}

void Statement::bindAll(const QVariantList &params)
{
    // Surplus values are ignored: three values for a statement with two parameters bind the first
    // two. The list counts from 0, SQLite's parameters from 1.
    const int count = sqlite3_bind_parameter_count(stmt_);
    for (int i = 0; i < params.size() && i < count; ++i)
        bind(i + 1, params[i]);
}

void Statement::bind(int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(stmt_, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            // True is -1, as in the translated SQL, so a bound True equals a literal one.
            rc = sqlite3_bind_int(stmt_, index, value.toBool() ? -1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            rc = sqlite3_bind_int64(stmt_, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float: {
            // A whole number goes as one, so a text column stores "15", not "15.0".
            const double number = value.toDouble();
            // Below 9.0e15, just under 2^53, a double holds whole numbers exactly, so the cast
            // loses nothing. 2.5, 1e16 and NaN fail the test and take the other branch.
            if (std::abs(number) < 9.0e15 && number == std::trunc(number))
                rc = sqlite3_bind_int64(stmt_, index, qint64(number));
            else
                rc = sqlite3_bind_double(stmt_, index, number);
            break;
        }
        case QMetaType::QDate:
            rc = sqlite3_bind_double(stmt_, index, text::dayNumber(value.toDate()));
            break;
        case QMetaType::QDateTime:
            rc = sqlite3_bind_double(stmt_, index, text::dayNumber(value.toDateTime()));
            break;
        case QMetaType::QTime:
            // A time is the fraction of a day: 06:00 is 21600000 ms, which gives 0.25.
            rc = sqlite3_bind_double(stmt_, index, value.toTime().msecsSinceStartOfDay() / 86400000.0);
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, because `bytes` is
            // gone when this case ends.
            rc = sqlite3_bind_blob(stmt_, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(stmt_, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        throwSqliteError(db_, rc, sql_);
}

void Statement::bindValue(int index, sqlite3_stmt *from, int column)
{
    // Passes the value on in its stored type, without the conversions of value() and bind();
    // `from` must be standing on a row.
    const int rc = sqlite3_bind_value(stmt_, index, sqlite3_column_value(from, column));
    if (rc != SQLITE_OK)
        throwSqliteError(db_, rc, sql_);
}

bool Statement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        ++steppedRows();
        return true;
    }
    if (rc == SQLITE_DONE)
        return false;
    // The detailed error code and message come from reset().
    const int detailed = sqlite3_reset(stmt_);
    throwSqliteError(db_, detailed != SQLITE_OK ? detailed : rc, sql_);
}

void Statement::reset()
{
    // Only the run starts over; the bound values stay. The return code merely repeats a failure
    // that step() has already thrown.
    sqlite3_reset(stmt_);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(stmt_);
}

QString Statement::columnName(int i) const
{
    return QString::fromUtf8(sqlite3_column_name(stmt_, i));
}

QString Statement::declType(int i) const
{
    // An expression such as a + 1 has no declared type; SQLite returns null and the result is an
    // empty string.
    return QString::fromUtf8(sqlite3_column_decltype(stmt_, i));
}

QString Statement::originTable(int i) const
{
    // Gives the real table behind an alias, and an empty string for an expression.
    return QString::fromUtf8(sqlite3_column_table_name(stmt_, i));
}

QString Statement::originColumn(int i) const
{
    return QString::fromUtf8(sqlite3_column_origin_name(stmt_, i));
}

QVariant Statement::value(int i, ColumnKind kind) const
{
    // The type is read first, since it is undefined once a column call has converted the value.
    const int type = sqlite3_column_type(stmt_, i);
    if (type == SQLITE_NULL)
        return {};
    // Either side is enough: a number in a text column becomes text, and text found in a numeric
    // column is returned unconverted.
    if (isTextKind(kind) || type == SQLITE_TEXT)
        return columnText(stmt_, i);
    if (type == SQLITE_BLOB) {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(stmt_, i));
        return QByteArray(data, sqlite3_column_bytes(stmt_, i));
    }
    if (isWholeNumberKind(kind)) {
        if (type == SQLITE_INTEGER)
            return wholeNumber(sqlite3_column_int64(stmt_, i));
        // A stored number beyond 64 bits (or not finite) is read as it stands.
        const double number = sqlite3_column_double(stmt_, i);
        const std::optional<qint64> whole = text::toInteger<qint64>(number);
        return whole ? wholeNumber(*whole) : QVariant(number);
    }
    if (kind == ColumnKind::Unknown && type == SQLITE_INTEGER)
        return wholeNumber(sqlite3_column_int64(stmt_, i));
    // Also undoes the whole-number binding: 3.0 bound as the integer 3 comes back as 3.0 when
    // `kind` is a known fractional one.
    return sqlite3_column_double(stmt_, i);
}

qint64 Statement::int64(int i) const
{
    return sqlite3_column_int64(stmt_, i);
}

bool Statement::isReadOnly() const
{
    return sqlite3_stmt_readonly(stmt_) != 0;
}

qint64 rowsStepped()
{
    return steppedRows();
}

int execSql(sqlite3 *db, const QString &sql, const QVariantList &params)
{
    GroupCommit::endReadHold(db); // whatever this runs, it runs outside the read window's transaction
    Statement statement(db, sql);
    statement.bindAll(params);
    // Rows are discarded, but stepping must go on until SQLite reports the end, or the statement
    // may be left half run.
    while (statement.step()) {
    }
    // SQLite counts for the last completed INSERT, UPDATE or DELETE on the connection, so the
    // result has meaning only after one of these.
    return sqlite3_changes(db);
}

QVariant scalarSql(sqlite3 *db, const QString &sql, const QVariantList &params)
{
    Statement statement(db, sql);
    statement.bindAll(params);
    // No row and a NULL in the first column both give an invalid QVariant, so callers cannot tell
    // them apart.
    if (!statement.step())
        return {};
    return statement.value(0);
}

} // namespace cc::engine
