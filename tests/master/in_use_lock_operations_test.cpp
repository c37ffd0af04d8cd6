// Taking and releasing in-use locks as the call results and the extra-discount
// posting will: one row per lock whatever the repeats, a release only of its own
// four values, a missing table made on the first lock, and the operations as parts
// of their caller's write step.
#include "master/InUseLockTable.h"
#include "master/InUseLocks.h"
#include "platform/engine/WriteStep.h"
#include "support/DbTestSupport.h"

namespace in_use_lock_operations_test {

using namespace cc::engine;
using namespace cc::master;

namespace {

class InUseLockOperations : public cc::engine::test::DbTest {};

std::vector<QString> workStations(Database &db)
{
    std::vector<QString> result;
    for (const InUseLock &lock : allLocks(db))
        result.push_back(lock.workStation + u'/' + lock.subRoute);
    return result;
}

} // namespace

TEST_F(InUseLockOperations, ALockIsHeldOnceAndAReleaseTakesOnlyItsOwn)
{
    auto db = create();
    EXPECT_TRUE(ReleaseSubRouteInUse(*db, {u"WS1"_qs, u"SR1"_qs, u"S1"_qs, u"CC"_qs})); // no table: nothing to do
    EXPECT_TRUE(LockSubRouteInUse(*db, {u"WS1"_qs, u"SR1"_qs, u"S1"_qs, u"CC   "_qs}));
    EXPECT_TRUE(LockSubRouteInUse(*db, {u"WS1"_qs, u"SR1"_qs, u"S1"_qs, u"CC   "_qs}));
    EXPECT_TRUE(LockSubRouteInUse(*db, {u"WS2"_qs, u"SR1"_qs, u"S1"_qs, u"CC"_qs}));
    EXPECT_EQ(workStations(*db), (std::vector<QString>{u"WS1/SR1"_qs, u"WS2/SR1"_qs}));
    EXPECT_TRUE(salesmanLocked(*db, u"s1"_qs));

    // The release names the module trimmed; it matches the lock taken with blanks.
    EXPECT_TRUE(ReleaseSubRouteInUse(*db, {u"WS1"_qs, u"SR1"_qs, u"S1"_qs, u"CC"_qs}));
    EXPECT_TRUE(ReleaseSubRouteInUse(*db, {u"WS9"_qs, u"SR1"_qs, u"S1"_qs, u"CC"_qs})); // none: no change
    EXPECT_EQ(workStations(*db), (std::vector<QString>{u"WS2/SR1"_qs}));
}

TEST_F(InUseLockOperations, ALockJoinsItsCallersStepAndGoesWithItsRollback)
{
    auto db = create();
    LockSubRouteInUse(*db, {u"WS0"_qs, u"SR0"_qs, u"S0"_qs, u"CC"_qs}); // the table exists
    {
        WriteStep step(u"call result"_qs);
        EXPECT_TRUE(LockSubRouteInUse(*db, {u"WS1"_qs, u"SR1"_qs, u"S1"_qs, u"CC"_qs}));
        step.rollback();
    }
    EXPECT_EQ(workStations(*db), (std::vector<QString>{u"WS0/SR0"_qs}));
    {
        WriteStep step(u"call result"_qs);
        EXPECT_TRUE(LockSubRouteInUse(*db, {u"WS1"_qs, u"SR1"_qs, u"S1"_qs, u"CC"_qs}));
        step.end();
    }
    EXPECT_EQ(workStations(*db).size(), 2u);
}

} // namespace in_use_lock_operations_test
