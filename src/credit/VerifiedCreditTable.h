// The guard row of the remaining-credit check, VerifiedCustomerRemainingCreditLimit
// in the current database (no data suffix, no index): Status 1 once the check has
// run to its end, with the working date and the clock time it was recorded. Only
// the first row counts. Failures raise the engine's DbError.
#pragma once

#include <QDate>
#include <QTime>

namespace cc::engine {
class Database;
}

namespace cc::credit {

// True when the first row's Status is set and not 0; false without a table or row.
bool isRemainingCreditVerified(engine::Database &current);

// Makes the table when it is missing and sets its first row (adding it when
// there is none) to Status 1, the day and the time. Runs inside the caller's
// write step.
void recordRemainingCreditVerified(engine::Database &current, const QDate &day, const QTime &time);

} // namespace cc::credit
