// The approval table of a year in a real encrypted file: made from its layout
// only when missing, one row per customer and day, listings by day and period.
#include "support/DbTestSupport.h"

#include "credit/ApprovalTable.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/WriteStep.h"
#include "platform/text/Numbers.h"

namespace approval_table_test {

using namespace cc::credit;

namespace {

// Every test gets its database from create() and starts without the approval table, which the
// first save() makes.
class ApprovalTable : public cc::engine::test::DbTest {
protected:
    void SetUp() override { db = create(); }

    // Saving runs inside a write step, and the user and week are fixed because no test here varies
    // them.
    void save(const QString &code, double limit, double day, int period = 3)
    {
        cc::engine::writeStep(u"test"_qs, [&] { saveApproval(*db, year, {u"boss"_qs, code, limit, day, period, 1}); });
    }

    const QString year = u"2024"_qs;
    std::shared_ptr<cc::engine::Database> db;
};

} // namespace

TEST_F(ApprovalTable, TheFirstSaveMakesTheTableFromItsLayout)
{
    EXPECT_FALSE(db->tableExists(approvalTableName(year)));
    save(u"C1"_qs, 100, 45000);
    const cc::engine::TableDef made = db->tableDef(approvalTableName(year));
    EXPECT_EQ(made.fields().size(), 6);
    EXPECT_EQ(made.indexes().size(), 3);
    save(u"C2"_qs, 100, 45000);  // the table exists: used as it is
    EXPECT_EQ(approvalsOfDay(*db, year, 45000).size(), 2u);
}

TEST_F(ApprovalTable, TheSameCustomerAndDayOverwritesAnotherDayAdds)
{
    save(u"C1"_qs, 100, 45000);
    // The code matches whatever its case: "c1" finds the row of C1 and replaces 100 by 200 instead
    // of adding a second row.
    save(u"c1"_qs, 200, 45000);
    save(u"C1"_qs, 300, 45001);
    const std::vector<Approval> first = approvalsOfDay(*db, year, 45000);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].newCreditLimit, 200);
    EXPECT_EQ(approvalsOfDay(*db, year, 45001).size(), 1u);
}

TEST_F(ApprovalTable, ListingsAreInCustomerOrderByDayOrPeriod)
{
    // C3 is saved before C1, so the order checked below comes from the listing and not from the
    // order of saving.
    save(u"C3"_qs, 1, 45000, 3);
    save(u"C1"_qs, 1, 45000, 3);
    save(u"C2"_qs, 1, 45007, 4);
    const std::vector<Approval> ofPeriod = approvalsOfPeriod(*db, year, 3);
    ASSERT_EQ(ofPeriod.size(), 2u);
    EXPECT_EQ(ofPeriod[0].customerCode, u"C1"_qs);
    EXPECT_EQ(ofPeriod[1].customerCode, u"C3"_qs);
    EXPECT_EQ(ofPeriod[0].lastUpdate, 45000);
    EXPECT_EQ(approvalsOfPeriod(*db, year, 4).size(), 1u);
    EXPECT_EQ(approvalsOfDay(*db, year, 45007).size(), 1u);
}

// The quoted code must be stored as a customer of its own. If it became part of the condition it
// would match the row of C1 and overwrite 100 with 5, leaving one row.
TEST_F(ApprovalTable, AnApostropheOnlyFailsToMatch)
{
    save(u"C1"_qs, 100, 45000);
    save(u"C1' OR '1'='1"_qs, 5, 45000);
    const std::vector<Approval> rows = approvalsOfDay(*db, year, 45000);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].newCreditLimit, 100);
}

// Only a save makes the table; a listing of a year without one throws, so a caller has to deal
// with that case itself.
TEST_F(ApprovalTable, AListingWithoutATableRaises)
{
    EXPECT_ANY_THROW(approvalsOfDay(*db, year, 45000));
}

} // namespace approval_table_test
