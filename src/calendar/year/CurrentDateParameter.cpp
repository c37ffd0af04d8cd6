/*
 * Decides, without touching the database, whether a first row must be added and with what.
 */
#include "calendar/year/CurrentDateParameter.h"

namespace cc::calendar {

std::optional<DateParameterRow> missingDateParameterRow(bool tableHasRow, const QDate &today)
{
    if (tableHasRow)
        return std::nullopt;
    return CalendarPosition::noCalendar(today);
}

} // namespace cc::calendar
