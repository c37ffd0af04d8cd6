// Reading the columns of a history row for a row text: a column without a
// value (or missing from an older table) reads as empty, never as a failure.
#pragma once

#include <QString>
#include <QVariant>

namespace cc::engine {
class Recordset;
}

namespace cc::reports::history {

bool hasValue(const QVariant &value);
// The column's value; an invalid value when the table has no such column.
QVariant valueAt(const cc::engine::Recordset &rows, const QString &column);
// The text as stored; empty without a value.
QString storedAt(const cc::engine::Recordset &rows, const QString &column);
// A date column's day number (a day number as stored, or a date).
double dayNumberOf(const QVariant &value);

} // namespace cc::reports::history
