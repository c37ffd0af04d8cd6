// The two rules the work copies of the year tables must meet before the
// calendar is saved: the last week of every period is a closing week, and a
// period that has weeks has at least four.
#pragma once

#include <QCoro/QCoroTask>

namespace cc::engine {
class Database;
}

namespace cc::calendar {

// `CheckClosingWeeks`: true when, in every work copy of the file (a table
// whose name begins with "tmpyear", letter case ignored), the last week of
// each period with weeks is a closing week. Otherwise it shows "Last week of
// each period must be set to 'Closing-Week'.". A file without any work copy
// fails with "You must assign at least 1 (one) Closing week for each
// Period-Month.". The task ends with engine::DbError when a work copy cannot be
// read. The message is awaited; `db` must outlive the task.
[[nodiscard]] QCoro::Task<bool> CheckClosingWeeks(engine::Database &db);

// `CheckFourWeeks`: true when no period of a work copy (a table whose name
// begins with "tmpYear" in exactly that case) has 1, 2 or 3 weeks. Shows
// nothing. engine::DbError when a work copy cannot be read.
bool CheckFourWeeks(engine::Database &db);

} // namespace cc::calendar
