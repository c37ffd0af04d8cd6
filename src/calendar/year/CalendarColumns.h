// Reading and writing the date and number columns of the calendar tables: a
// date is stored as its day number, an unset date as no value.
#pragma once

#include <QDate>
#include <QVariant>

namespace cc::engine {
class Recordset;
}

namespace cc::calendar {

// The date of a column; null for no value or day 0.
QDate dateColumn(const engine::Recordset &set, const char *column);
// A whole-number column; 0 for no value.
int numberColumn(const engine::Recordset &set, const char *column);
// The value to store for a date: no value for a null date.
QVariant dateValue(const QDate &date);


} // namespace cc::calendar
