// Reading the rows a figure or a monitor counts. Absent data is no failure: a
// table that is not there reads as no rows, a value without content as 0 or
// as an empty text. Every other database failure reaches the caller.
#pragma once

#include <QString>
#include <QVariantList>

#include <memory>

namespace cc::engine {
class Database;
class Recordset;
}

namespace cc::reports::performance {

using RowsPtr = std::shared_ptr<cc::engine::Recordset>;

// The rows of a SELECT (values bound to its ? marks); empty when its table is
// missing.
RowsPtr rowsOrNone(cc::engine::Database &db, const QString &sql, const QVariantList &params = {});

// The number of rows a SELECT ... Count(*) ... answers; 0 when its table is missing.
int countOrZero(cc::engine::Database &db, const QString &sql, const QVariantList &params = {});

// A column of the current row: a number (no value: 0), a text trimmed of blanks
// (no value: empty).
double numberAt(const cc::engine::Recordset &rows, const QString &column);
QString textAt(const cc::engine::Recordset &rows, const QString &column);

// "Select * from " / "Select Count(*) from " and a table name in brackets.
QString selectFrom(const QString &table);
QString countFrom(const QString &table);

} // namespace cc::reports::performance
