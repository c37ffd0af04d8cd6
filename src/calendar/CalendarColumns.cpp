/*
 * Moves a week's columns between a recordset row and a WeekRow. Dates pass through dateColumn and
 * dateValue, which turn a null column into an invalid QDate and back, so an unset date survives a
 * round trip.
 */
#include "calendar/CalendarColumns.h"

#include "calendar/CalendarDates.h"

#include "platform/engine/Recordset.h"

namespace cc::calendar {

QDate dateColumn(const engine::Recordset &set, const char *column)
{
    const QVariant value = set.value(QLatin1String(column));
    return value.isValid() ? dateOfDay(value.toDouble()) : QDate();
}

// A null column reads as 0, so callers cannot tell it from a stored 0.
int numberColumn(const engine::Recordset &set, const char *column)
{
    return set.value(QLatin1String(column)).toInt();
}

QVariant dateValue(const QDate &date)
{
    return date.isValid() ? QVariant(date) : QVariant();
}

WeekRow readWeekColumns(const engine::Recordset &set)
{
    WeekRow row;
    row.startDate = dateColumn(set, "StartDate");
    row.endDate = dateColumn(set, "EndDate");
    row.closingReport = numberColumn(set, "ClosingReport");
    row.localPeriodWeek = numberColumn(set, "LocalPeriodWeek");
    row.localPeriodMonth = numberColumn(set, "LocalPeriodMonth");
    row.internationalWeek = numberColumn(set, "InternationalWeek");
    return row;
}

// Sets the fields of the current row only: the caller puts the row into edit or add mode first,
// stores it afterwards, and fills the Week column itself.
void writeWeekColumns(engine::Recordset &set, const WeekRow &row)
{
    set.setValue(QStringLiteral("StartDate"), dateValue(row.startDate));
    set.setValue(QStringLiteral("EndDate"), dateValue(row.endDate));
    set.setValue(QStringLiteral("ClosingReport"), row.closingReport);
    set.setValue(QStringLiteral("LocalPeriodWeek"), row.localPeriodWeek);
    set.setValue(QStringLiteral("LocalPeriodMonth"), row.localPeriodMonth);
    set.setValue(QStringLiteral("InternationalWeek"), row.internationalWeek);
}

} // namespace cc::calendar
