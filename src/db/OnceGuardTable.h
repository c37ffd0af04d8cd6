// The guard row of a piece of work done once in the life of a current
// database (the remaining-credit check, the recount of the open-outlet
// counters): a table of one row, Status 1 once the work ran to its end, with
// the date and the clock time it was recorded. Only the first row counts. The
// work and its guard row are written in one write step, so that work cut
// short runs again. Failures raise the engine's DbError.
#pragma once

#include "schema/TableLayout.h"

#include <QDate>
#include <QTime>

namespace cc::engine {
class Database;
}

namespace cc::db {

// True when the first row's Status is set and not 0; false without a table or row.
bool isOnceGuardSet(engine::Database &current, const schema::TableLayout &guard);

// Makes the table when it is missing and sets its first row (adding it when
// there is none) to Status 1, the day and the time. Runs inside the caller's
// write step.
void setOnceGuard(engine::Database &current, const schema::TableLayout &guard, const QDate &day, const QTime &time);

} // namespace cc::db
