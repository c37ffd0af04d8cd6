// The division rows' upkeep in the real server: the start drops division rows
// of the general division, and the calendar's arrival gives every customer row
// that still names a division its division row and makes it general.
#include "ExtrasServer.h"

namespace division_row_maintenance_server_test {

using namespace cc::master::customerextras::test;
using namespace cc::master::customers::test;

namespace {

const QString kRows = QStringLiteral("ServerMasterCustomerMultiCreditLimitETCZCC");
const QString kCustomers = QStringLiteral("ServerMasterCustomerZCC");

} // namespace

TEST_F(ExtrasServer, TheStartCleansAndTheCalendarArrivalMigratesDivisionCustomers)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    ASSERT_EQ(ask(QStringLiteral("@@AddDivision@@") + padRight(u"D02", 20) + padRight(u"Division Two", 50)),
              QStringLiteral("@@ADDDivisionIsDONE@@"));
    CustomerFields withRow; // D01: the save gives it its division row
    withRow.code = QStringLiteral("C010");
    withRow.division = QStringLiteral("D01");
    CustomerFields withoutRow;
    withoutRow.code = QStringLiteral("C011");
    for (const CustomerFields &f : {withRow, withoutRow})
        ASSERT_TRUE(ask(addCustomers(f)).startsWith(QStringLiteral("@@ADDCUSTOMERSDONE@@")));

    ASSERT_NO_FATAL_FAILURE(seed(
        {QStringLiteral("Update %1 set Division = 'D02', WeeklyCC = 3, MonthlyCC = 1, DailyCC = 2, "
                        "DailyIntervalCC = 7, CreditLimit = 900, CreditRemains = 400, UserID = 'U9', "
                        "StatusCust = 2 where Code = 'C011'")
             .arg(kCustomers),
         QStringLiteral("Update %1 set Division = 'd01' where Code = 'C010'").arg(kCustomers),
         QStringLiteral("Insert into %1 (Code, GroupCode) values ('C020', '$General$')").arg(kRows),
         QStringLiteral("Insert into %1 (Code, GroupCode) values ('C021', '$general$')").arg(kRows),
         QStringLiteral("Insert into %1 (Code, GroupCode, Description) values ('C020', 'D09', 'Kept')").arg(kRows)}));
    EXPECT_TRUE(server->waitForError(QStringLiteral("MigrateDivisionCustomersToMultiCredit")));

    ASSERT_NO_FATAL_FAILURE(inspect([](cc::engine::Database &db) {
        const auto codes = [&db](const QString &sql) {
            QStringList found;
            const auto rows = db.openRecordset(sql, cc::engine::RecordsetType::Snapshot);
            for (; !rows->eof(); rows->moveNext())
                found << rows->value(0).toString().trimmed() + u'/' + rows->value(1).toString().trimmed();
            rows->close();
            return found;
        };
        EXPECT_EQ(codes(QStringLiteral("Select Code, GroupCode from %1 order by Code, GroupCode").arg(kRows)),
                  (QStringList{u"C010/D01"_qs, u"C011/D02"_qs, u"C020/D09"_qs}))
            << "general division rows gone, the migrated one added";
        EXPECT_EQ(codes(QStringLiteral("Select Code, Division from %1 order by Code").arg(kCustomers)),
                  (QStringList{u"C010/$general$"_qs, u"C011/$general$"_qs}));

        const auto row = db.openRecordset(QStringLiteral("Select * from %1 where Code = 'C011'").arg(kRows),
                                          cc::engine::RecordsetType::Snapshot);
        ASSERT_FALSE(row->eof());
        const auto value = [&row](const char *column) { return row->value(QLatin1String(column)); };
        EXPECT_EQ(value("Description").toString(), QStringLiteral("Division Two"));
        EXPECT_EQ(value("OutletType").toString(), QStringLiteral("RETAIL"));
        EXPECT_EQ(value("HandleBySalesman").toString(), QStringLiteral("S01"));
        EXPECT_EQ(value("UnderSubRouteCode").toString(), QStringLiteral("SR1"));
        EXPECT_EQ(value("CreditLimit").toDouble(), 900);
        EXPECT_EQ(value("CreditRemains").toDouble(), 400);
        EXPECT_EQ(value("CreditTerm").toInt(), 30);
        EXPECT_EQ(value("BGRatio").toDouble(), 3);
        EXPECT_EQ(value("HasDownLine").toInt(), 1);
        EXPECT_EQ(value("Installment").toInt(), 2);
        EXPECT_EQ(value("IntallmentInterval").toInt(), 7);
        EXPECT_EQ(value("UserID").toString(), QStringLiteral("U9"));
        EXPECT_EQ(value("StatusCust").toInt(), 2);
        row->close();
    }));
}

// The rows the upkeep drops and adds move the open-outlet counters as every
// division row does: the start's dropped "$General$" row leaves its counters
// (and its salesman S02, whom only it named, may go), and the division row the
// calendar arrival makes for a customer that still names D02 is counted beside
// the customer's own row (S01 is held by both).
TEST_F(ExtrasServer, TheRowsTheUpkeepDropsAndAddsMoveTheCounters)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    ASSERT_NO_FATAL_FAILURE(seedOutletPlaces({QStringLiteral("T1")}));
    CustomerFields customer; // general, under SR1 and S01
    customer.outletType = QStringLiteral("T1");
    ASSERT_EQ(ask(addCustomers(customer)), QStringLiteral("@@ADDCUSTOMERSDONE@@ 1"));
    MultiCycle general; // a row of the general division, under SR2 and S02
    general.division = QStringLiteral("$General$");
    general.subRoute = QStringLiteral("SR2");
    general.salesman = QStringLiteral("S02");
    ASSERT_EQ(ask(addMultiCycle(general)), QStringLiteral("@@AddMultiCycle-Accepted@@"));
    ASSERT_NO_FATAL_FAILURE(expectCountersCountTheirRows("the rows are saved"));

    ASSERT_NO_FATAL_FAILURE(
        seed({QStringLiteral("Update %1 set Division = 'D02' where Code = 'C001'").arg(kCustomers)}));
    EXPECT_TRUE(server->waitForError(QStringLiteral("MigrateDivisionCustomersToMultiCredit")));
    ASSERT_NO_FATAL_FAILURE(expectCountersCountTheirRows("the start and the calendar arrival"));
    EXPECT_EQ(ask(cc::master::test::deleteManPower(u"S01"_qs)), u"@@ERRORDELETERECORDMANPOWER@@ 2"_qs);
    EXPECT_EQ(ask(cc::master::test::deleteManPower(u"S02"_qs)), u"@@DELETERECORDMANPOWERis@@ 1"_qs);
}

// A division row removed after its customer was saved under the division
// stays removed: the customer no longer names the division, so the next
// calendar arrival makes no row from it, and the customer may be deleted.
TEST_F(ExtrasServer, ARemovedDivisionRowStaysRemovedAfterTheCalendarArrives)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    ASSERT_NO_FATAL_FAILURE(seedOutletPlaces({QStringLiteral("T1")}));
    CustomerFields customer; // under D01, SR1 and S01
    customer.division = QStringLiteral("D01");
    customer.outletType = QStringLiteral("T1");
    ASSERT_EQ(ask(addCustomers(customer)), QStringLiteral("@@ADDCUSTOMERSDONE@@ 1"));
    ASSERT_EQ(ask(removeMultiDivision(u"C001"_qs, u"D01"_qs, u"SR1"_qs)),
              QStringLiteral("@@RemoveMultiDivisionIsDone@@"));

    ASSERT_NO_FATAL_FAILURE(seed({})); // a start, and the calendar's arrival after the migration's place
    EXPECT_TRUE(server->waitForError(QStringLiteral("VerifyCustomerRemainingCredit")));
    ASSERT_NO_FATAL_FAILURE(inspect([](cc::engine::Database &db) {
        const auto rows = db.openRecordset(QStringLiteral("Select Code from %1").arg(kRows),
                                           cc::engine::RecordsetType::Snapshot);
        EXPECT_TRUE(rows->eof()) << "the removed row came back";
        rows->close();
        const auto general = db.openRecordset(QStringLiteral("Select Division from %1").arg(kCustomers),
                                              cc::engine::RecordsetType::Snapshot);
        ASSERT_FALSE(general->eof());
        EXPECT_EQ(general->value(0).toString(), QStringLiteral("$general$"));
        general->close();
        EXPECT_TRUE(cc::test::countersMatchTheirRows(db));
    }));
    ASSERT_NO_FATAL_FAILURE(startServing());
    EXPECT_EQ(ask(QStringLiteral("@@DELETERECORD@@04C001")), QStringLiteral("@@DELETERECORDis@@ 0"));
    EXPECT_EQ(ask(cc::master::test::deleteManPower(u"S01"_qs)), u"@@DELETERECORDMANPOWERis@@ 1"_qs);
}

} // namespace division_row_maintenance_server_test
