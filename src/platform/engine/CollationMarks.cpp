#include "platform/engine/CollationMarks.h"

#include "platform/engine/ColumnDecl.h"

#include <QByteArray>
#include <QList>
#include <QSet>

#include <sqlite3.h>

namespace cc::engine {

namespace {

struct ColumnRead
{
    QByteArray schema;
    QByteArray table;
    QByteArray column;
    bool throughView = false; // read by a view (or trigger) the statement uses
};

// The reads of the statement being prepared: one statement at a time, on the
// one thread that prepares statements.
struct ReadLog
{
    bool watched = false; // the handle reported anything at all
    QList<ColumnRead> reads;
};

thread_local ReadLog *preparing = nullptr;

int noteRead(void *, int action, const char *table, const char *column, const char *schema,
             const char *innermost)
{
    if (preparing) {
        preparing->watched = true;
        if (action == SQLITE_READ)
            preparing->reads.append({schema, table, column, innermost != nullptr});
    }
    return SQLITE_OK;
}

// Whether a comparison on this column gives the same under its own collation
// as under JET: the column carries JET, or holds nothing but numbers.
bool takesMarks(sqlite3 *db, const ColumnRead &read)
{
    if (read.throughView)
        return false;
    if (read.column.isEmpty())
        return true;
    const char *declType = nullptr;
    const char *collation = nullptr;
    int notNull = 0;
    int primary = 0;
    int autoIncrement = 0;
    if (sqlite3_table_column_metadata(db, read.schema.isEmpty() ? nullptr : read.schema.constData(),
                                      read.table.constData(), read.column.constData(), &declType,
                                      &collation, &notNull, &primary, &autoIncrement)
        != SQLITE_OK)
        return false; // a view's column
    if (collation && qstricmp(collation, kCollation) == 0)
        return true;
    if (primary && declType && qstricmp(declType, "INTEGER") == 0)
        return true; // the row id
    return declType && isNumberDeclType(QString::fromUtf8(declType));
}

int prepareText(sqlite3 *db, const QString &sql, sqlite3_stmt **stmt)
{
    const QByteArray text = sql.toUtf8();
    return sqlite3_prepare_v2(db, text.constData(), int(text.size()), stmt, nullptr);
}

} // namespace

QString withJetCollation(const QString &sql)
{
    const QLatin1String mark(kColumnCollationMark);
    const QString collation = QStringLiteral("COLLATE ") + QLatin1String(kCollation);
    QString out;
    out.reserve(sql.size());
    QChar quote; // the quote of the string or name being read, else null
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar(); // a doubled quote closes and opens again
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (QStringView(sql).mid(i).startsWith(mark)) {
            out += collation;
            i += mark.size() - 1;
            continue;
        }
        out += c;
    }
    return out;
}

void watchColumnReads(sqlite3 *db)
{
    sqlite3_set_authorizer(db, noteRead, nullptr);
}

int prepareStatement(sqlite3 *db, const QString &sql, sqlite3_stmt **stmt)
{
    if (!sql.contains(QLatin1String(kColumnCollationMark)))
        return prepareText(db, sql, stmt);
    ReadLog log;
    preparing = &log;
    const int rc = prepareText(db, sql, stmt);
    preparing = nullptr;
    if (rc != SQLITE_OK)
        return rc;
    bool marksHold = log.watched;
    QSet<QByteArray> checked;
    for (const ColumnRead &read : log.reads) {
        const QByteArray key = read.schema + '.' + read.table + '.' + read.column + (read.throughView ? "+" : "");
        if (marksHold && !checked.contains(key)) {
            checked.insert(key);
            marksHold = takesMarks(db, read);
        }
    }
    if (marksHold)
        return SQLITE_OK;
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
    return prepareText(db, withJetCollation(sql), stmt);
}

} // namespace cc::engine
