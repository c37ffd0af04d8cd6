/*
 * Runs a translated SELECT on the file's shared connection and passes its rows one by one to a
 * callback, which takes values straight from the statement.
 */
#include "platform/engine/ForwardRead.h"

#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/FileConnection.h"
#include "platform/engine/GroupCommit.h"
#include "platform/engine/SqlTranslator.h"
#include "platform/engine/Statement.h"

#include <sqlite3.h>

namespace cc::engine {

QString ForwardRow::text(int column) const
{
    return QString::fromUtf8(bytes(column));
}

QByteArrayView ForwardRow::bytes(int column) const
{
    // The text is fetched before its length: fetching may convert the value to UTF-8, and the byte
    // count must be that of the converted text.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement_, column));
    return text ? QByteArrayView(text, sqlite3_column_bytes(statement_, column)) : QByteArrayView();
}

double ForwardRow::number(int column) const
{
    return sqlite3_column_double(statement_, column);
}

void readForward(Database &db, const QString &sql, const QVariantList &params,
                 const std::function<void(const ForwardRow &row)> &row)
{
    // Holding this pointer keeps the connection alive until the last row is read.
    const std::shared_ptr<FileConnection> connection = FileConnection::find(db.name());
    if (!db.isOpen() || !connection)
        raise(err::ObjectInvalid);
    const ParsedStatement statement = translateSql(sql);
    if (statement.kind != StatementKind::Select)
        raise(err::InvalidOperation);
    // Surplus values pass this check; only a shortage is refused.
    if (params.size() < statement.parameterCount)
        raise(err::TooFewParameters);
    GroupCommit::holdReads(connection);
    Statement rows(connection->db(), statement.sql.isEmpty() ? statement.select.sql() : statement.sql);
    rows.bindAll(params);
    // One object serves every row, as it reads whichever row the statement stands on.
    const ForwardRow current(rows.handle());
    while (rows.step())
        row(current);
}

} // namespace cc::engine
