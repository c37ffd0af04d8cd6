/*
 * Turns SQLite's result codes and English messages into DbError. The result code picks a group;
 * for constraint and general errors the wording of the message then picks the number, so those
 * tests depend on SQLite's exact phrases. Whatever no test recognises becomes err::Generic.
 * SQLite's own message goes along as the detail in each case.
 */
#include "platform/engine/SqliteError.h"

#include "platform/engine/ColumnDecl.h"

#include <sqlite3.h>

namespace cc::engine {

namespace {

// The text after `prefix` when `message` starts with it.
bool after(const QString &message, QLatin1String prefix, QString &rest)
{
    if (!message.startsWith(prefix))
        return false;
    rest = message.mid(prefix.size()).trimmed();
    return true;
}

// "t.c" -> "c"
QString columnPart(const QString &qualified)
{
    // Counts from the right, so "main.t.c" also gives "c", and a name without a dot comes back
    // whole.
    return qualified.section(u'.', -1);
}

DbError error(int number, const QString &a, const QString &b, const QString &detail)
{
    return DbError(number, errorDescription(number, a, b), detail);
}

} // namespace

DbError mapSqliteError(int rc, const QString &message, const QString &sql)
{
    // Extended codes keep the primary code in their low byte: 2067, a UNIQUE violation, & 0xff is
    // 19, SQLITE_CONSTRAINT.
    const int primary = rc & 0xff;
    QString rest;
    switch (primary) {
    case SQLITE_CONSTRAINT:
        if (after(message, QLatin1String("CHECK constraint failed:"), rest)) {
            QString column;
            const int number = checkErrorNumber(rest, &column);
            // On zero the tests below do not match either, and the failure ends as the generic
            // error.
            if (number)
                return error(number, column, {}, message);
        }
        if (message.startsWith(QLatin1String("UNIQUE constraint failed"))
            || message.startsWith(QLatin1String("PRIMARY KEY")))
            return error(err::DuplicateKey, {}, {}, message);
        if (after(message, QLatin1String("NOT NULL constraint failed:"), rest))
            return error(err::NullNotAllowed, columnPart(rest), {}, message);
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return error(err::Locked, {}, {}, message);
    case SQLITE_READONLY:
        return error(err::ReadOnly, {}, {}, message);
    case SQLITE_NOTADB:
        return error(err::UnrecognizedFormat, {}, {}, message);
    case SQLITE_ERROR:
        if (after(message, QLatin1String("no such table:"), rest))
            return error(err::InputTableNotFound, rest.section(u'.', -1), {}, message);
        // The unresolved name is not passed on as an argument; it survives only in the detail.
        if (after(message, QLatin1String("no such column:"), rest))
            return error(err::TooFewParameters, {}, {}, message);
        if (after(message, QLatin1String("no such function:"), rest))
            return error(err::UndefinedFunction, rest, {}, message);
        if (after(message, QLatin1String("duplicate column name:"), rest))
            return error(err::FieldDefinedTwice, {}, {}, message);
        if (after(message, QLatin1String("no such index:"), rest))
            return error(err::ConstraintNotFound, {}, {}, message);
        if (message.startsWith(QLatin1String("table ")) && message.endsWith(QLatin1String("already exists")))
            return error(err::TableExists, message.section(u' ', 1, 1), {}, message);
        if (message.startsWith(QLatin1String("index ")) && message.endsWith(QLatin1String("already exists")))
            return error(err::IndexExists, {}, message.section(u' ', 1, 1), message);
        if (message.contains(QLatin1String("syntax error"))
            || message.startsWith(QLatin1String("wrong number of arguments"))
            || message.startsWith(QLatin1String("near ")))
            return error(err::SyntaxError, sql, {}, message);
        break;
    default:
        break;
    }
    return DbError(err::Generic, message, message);
}

void throwSqliteError(sqlite3 *db, int rc, const QString &sql)
{
    // With a connection, both text and code come from its last failure and `rc` is ignored, so no
    // other call on `db` may come in between. Without one, sqlite3_errstr gives only general text
    // such as "constraint failed", which matches none of the prefixes above.
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db))
                               : QString::fromUtf8(sqlite3_errstr(rc));
    throw mapSqliteError(db ? sqlite3_extended_errcode(db) : rc, message, sql);
}

} // namespace cc::engine
