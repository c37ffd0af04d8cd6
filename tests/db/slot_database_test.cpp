// The slot database helper: the opener fills the slot's own handle and the
// caller gets a handle of its own to the same open file.
#include "db/SlotDatabase.h"

#include "db/OpenFailure.h"
#include "db/Openers.h"
#include "net/Connection.h"
#include "support/AwaitTask.h"
#include "support/OfflineConnection.h"
#include "support/DbFilesTestSupport.h"

namespace slot_database_test {

using namespace cc::db;
using namespace cc::db::test;

namespace {

class SlotDatabaseTest : public DbFilesTest {
protected:
    void SetUp() override
    {
        DbFilesTest::SetUp();
        MakeDataFolder();
    }
};

} // namespace

TEST_F(SlotDatabaseTest, OpensIntoTheSlotAndAnswersTheSameHandle)
{
    SlotDatabases slot;
    const DatabasePtr opened =
        cc::test::awaitTask(openSlotDatabase(slot, OpenFileSumCCMonitor, &SlotDatabases::MonitorDatabase));
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened, slot.MonitorDatabase); // the slot keeps its handle for the next request
    EXPECT_EQ(opened->name(), databasePath(DbFile::Current));
    EXPECT_FALSE(slot.TrnDatabase);          // no other handle of the slot is touched
}

TEST_F(SlotDatabaseTest, AConnectionReachesTheHandlesOfItsSlot)
{
    const auto connection = cc::test::offlineConnection(cc::net::Family::Transaction, 3);
    const DatabasePtr opened = cc::test::awaitTask(
        slotDatabase(*connection, OpenFileCustomerOnlineTRN, &SlotDatabases::TrnDatabase));
    EXPECT_EQ(opened, slotDatabases(*connection).TrnDatabase);

    // A later open of the same file keeps the slot's handle.
    cc::test::awaitTask(OpenFileCustomerOnlineTRN(slotDatabases(*connection)));
    EXPECT_EQ(slotDatabases(*connection).TrnDatabase, opened);

    // An open of another file replaces the slot's handle; the one a request
    // holds stays open for it.
    OpenFileHistoryTRN(slotDatabases(*connection), QStringLiteral("2031"));
    EXPECT_NE(slotDatabases(*connection).TrnDatabase, opened);
    EXPECT_TRUE(opened->isOpen());
}

TEST_F(SlotDatabaseTest, AFileThatDoesNotOpenFailsTheRequest)
{
    setCurrentPeriodSource({}); // no current period: this year's history file has no name
    SlotDatabases slot;
    EXPECT_THROW(cc::test::awaitTask(openSlotDatabase(slot, OpenFileTrnCCMonitor, &SlotDatabases::MonitorDatabase)),
                 DatabaseOpenError);
    EXPECT_FALSE(slot.MonitorDatabase);
}

} // namespace slot_database_test
