// The one-row `CurrentDateParameter` table of the current database: the last
// calendar position received from the info-center.
#pragma once

#include "calendar/year/CurrentDateParameter.h"

#include "db/DatabaseHandles.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace cc::calendar {

// `OpenDateParameter`: the current database open in the program's
// GlobalCurrentDatabase handle (its opener's box and DatabaseOpenError when it
// does not open, the box awaited) and the table open, made first when it is
// missing. A failure to make the table reaches the caller as engine::DbError.
[[nodiscard]] QCoro::Task<db::RecordsetPtr> OpenDateParameter();

// `LoadCurrentDateParameter`: adds the row of a table without one (both dates
// the program's today, every number 0) and answers the row as stored.
[[nodiscard]] QCoro::Task<DateParameterRow> LoadCurrentDateParameter();

// `SaveCurrentDateParameter`: writes the position over the first row, or adds
// it when the table has none.
[[nodiscard]] QCoro::Task<> SaveCurrentDateParameter(DateParameterRow position);

} // namespace cc::calendar
