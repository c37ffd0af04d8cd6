// The closing status in `LastDateClosingStatus<sfx>` of MainZOTA: read into the
// program-wide values, and saved at every calendar arrival, after which the
// calendar tables and the status are copied into the current database.
#pragma once

#include "calendar/closing/ClosingStatus.h"

#include <QCoro/QCoroTask>
#include <QDate>

#include <optional>

namespace cc::engine {
class Database;
}

namespace cc::calendar {

// `CreateClosingStatusTable`: the table of the six columns; fails when it exists.
void CreateClosingStatusTable(engine::Database &db);

// The first row of the table, made when missing; nothing for an empty table.
// Engine failures are raised.
std::optional<ClosingStatusRow> readClosingStatusRow(engine::Database &db);

// `ReadClosingStatus`: the first row into calendarState().closing, or only the
// no-closing-status flag when the table is empty. False, with nothing changed,
// when MainZOTA or the table cannot be opened (the opener's box was shown and
// awaited).
[[nodiscard]] QCoro::Task<bool> ReadClosingStatus();

// `SaveClosingStatus`: the first exchange adds the row, later ones rewrite the
// run date, the closing-end date and the status (the position's ClosingReport),
// in one transaction; then `CopyCalenderTables` from MainZOTA into the current
// database. Uses the last-closing date and the position of calendarState().
// False, with nothing written or copied, when MainZOTA, the table or the write
// fails.
[[nodiscard]] QCoro::Task<bool> SaveClosingStatus(QDate lastRunDate, QDate closingEndDate);

} // namespace cc::calendar
