/*
 * Both calls hand the same once-guard layout to the guard helpers, so the row that one sets is the
 * row the other tests.
 */
#include "credit/VerifiedCreditTable.h"

#include "db/OnceGuardTable.h"
#include "schema/Layouts.h"

namespace cc::credit {

bool isRemainingCreditVerified(engine::Database &current)
{
    return db::isOnceGuardSet(current, schema::verifiedRemainingCreditLayout());
}

void recordRemainingCreditVerified(engine::Database &current, const QDate &day, const QTime &time)
{
    db::setOnceGuard(current, schema::verifiedRemainingCreditLayout(), day, time);
}

} // namespace cc::credit
