// Reading the rows a figure or a monitor counts. Absent data is no failure: a
// table that is not there reads as no rows, a value without content as 0 or
// as an empty text. Every other database failure reaches the caller.
#pragma once

#include <QString>
#include <QVariantList>

#include <memory>

namespace cc::engine {
class Database;
class DbError;
class Recordset;
}

namespace cc::reports::performance {

using RowsPtr = std::shared_ptr<cc::engine::Recordset>;

// The rows of a SELECT (values bound to its ? marks); empty when its table is
// missing.
RowsPtr rowsOrNone(cc::engine::Database &db, const QString &sql, const QVariantList &params = {});

// The rows of a SELECT over one table for a long pass: the ids of its rows are
// read at once, in the statement's order, and each row only when it becomes
// the current one, so no statement stays open while the pass lets others in
// (see os::TurnTaking). A row deleted meanwhile, or changed so that the
// statement no longer selects it, raises RecordDeleted when it is reached
// (isPassedOver). Empty when its table is missing.
RowsPtr keyedRowsOrNone(cc::engine::Database &db, const QString &sql, const QVariantList &params = {});

// True for the failure of a row that another request deleted or changed after
// its pass began: the pass goes on without it.
bool isPassedOver(const cc::engine::DbError &error);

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
