// The one-row record of the last calendar position received from the
// info-center (`CurrentDateParameter` in the current database). The binding
// step opens the table and stores what these steps give.
#pragma once

#include "calendar/year/CalendarPosition.h"

#include <QDate>

#include <optional>

namespace cc::calendar {

// The row, column for column, is the position it records:
// `SaveCurrentDateParameter` writes the position that "@ACCEPTED@" has just
// set over the first row, or adds it when the table has none.
using DateParameterRow = CalendarPosition;

// `LoadCurrentDateParameter`: the row to add when the table has none (both
// dates today, every number 0); nothing when a row exists already.
std::optional<DateParameterRow> missingDateParameterRow(bool tableHasRow, const QDate &today);

} // namespace cc::calendar
