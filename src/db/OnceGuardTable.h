// The guard row of a piece of work done once in the life of a current
// database (the remaining-credit check, the recount of the open-outlet
// counters): a table of one row, Status 1 once the work ran to its end, with
// the date and the clock time it was recorded. Only the first row counts. The
// work and its guard row are written in one write step, so that work cut
// short runs again. Work whose rule changed records the rule's number as its
// Status, so that a file done by an earlier rule is done once more. Failures
// raise the engine's DbError.
#pragma once

#include "schema/TableLayout.h"

#include <QDate>
#include <QTime>

namespace cc::engine {
class Database;
}

namespace cc::db {

// The first row's Status; 0 without a table or row, or when it is not set.
int onceGuardStatus(engine::Database &current, const schema::TableLayout &guard);
// True when the first row's Status is set and not 0; false without a table or row.
bool isOnceGuardSet(engine::Database &current, const schema::TableLayout &guard);

// Makes the table when it is missing and sets its first row (adding it when
// there is none) to `status`, the day and the time. Runs inside the caller's
// write step.
void setOnceGuard(engine::Database &current, const schema::TableLayout &guard, const QDate &day, const QTime &time,
                  int status = 1);

} // namespace cc::db
