/*
 * Converts between table columns and Qt values; a missing date is an invalid QVariant on one side
 * and a null QDate on the other.
 */
#include "calendar/year/CalendarColumns.h"

#include "calendar/year/CalendarDates.h"

#include "platform/engine/Recordset.h"

namespace cc::calendar {

QDate dateColumn(const engine::Recordset &set, const char *column)
{
    const QVariant value = set.value(QLatin1String(column));
    return value.isValid() ? dateOfDay(value.toDouble()) : QDate();
}

int numberColumn(const engine::Recordset &set, const char *column)
{
    // toInt() also gives 0 for a value it cannot convert.
    return set.value(QLatin1String(column)).toInt();
}

QVariant dateValue(const QDate &date)
{
    return date.isValid() ? QVariant(date) : QVariant();
}

} // namespace cc::calendar
