// The customer commands through the real server: save, the finds in every
// form at their positions and lengths, find-only, the tax properties, delete,
// the refusals and failures that must store nothing, the open-outlet counters a
// save and a delete move, the price types and the internal-customer fallback.
#include "../MasterServer.h"
#include "CustomerRecordText.h"

#include "platform/engine/TableDef.h"
#include "platform/text/Padding.h"
#include "schema/Creators.h"

#include <functional>
#include <map>

namespace customers_server_test {

using namespace cc::master::test;
using namespace cc::master::customers::test;
using cc::text::padRight;

namespace {

// Seeds put this name into their SQL through %1. The table that CreateCustomerTable makes for the
// suffix ZCC has to carry the same name, because the last test inserts into it directly
// afterwards.
const QString kCustomerTable = QStringLiteral("ServerMasterCustomerZCC");

// Builds the full find request: the prefix, 32 blanks, the marker, an optional division of two
// 20-character fields, and the code as a length key. The prefix stands before the blanks, which is
// where the APPEND form of the command goes.
QString find(const QString &code, const QString &division = QString(), const QString &prefix = QString())
{
    QString text = prefix + QString(32, u' ') + QStringLiteral("@@FINDCustomer:@@");
    // Null and empty differ here. A null division leaves the tag out of the request altogether,
    // while an empty but non-null string would still send the tag with a blank name of 20
    // characters.
    if (!division.isNull())
        text += padRight(QStringLiteral("$Division$"), 20) + padRight(division, 20);
    return text + cc::text::lengthKey(code);
}

// The short find takes its code padded to 20 characters, not as the length key that the full find
// and the delete use, so the request builders cannot share one ending.
QString findOnly(const QString &code)
{
    return QStringLiteral("@@FINDCustomerOnly@@") + padRight(code, 20);
}

QString deleteRecord(const QString &code)
{
    return QStringLiteral("@@DELETERECORD@@") + cc::text::lengthKey(code);
}

// The field of a find body at its 1-based position, trimmed.
QString at(const QString &body, int position, int width)
{
    // Positions count from 1 here, while the body.mid calls in the tests count from 0: position
    // 2701 is mid(2700). Trimming hides the padding, so checks that care about the blanks or the
    // exact width call fieldAt directly.
    return cc::text::fieldAt(body, position, width).trimmed();
}

// Cuts the reply's marker off so that positions count from the first character after it. The check
// is an EXPECT because a fatal gtest assertion cannot stand in a function that returns a value.
// With a wrong marker the same length is still cut and the caller's checks go on.
QString bodyOf(const QString &reply, QStringView marker)
{
    EXPECT_TRUE(reply.startsWith(marker)) << reply.left(60).toStdString();
    return reply.mid(marker.size());
}

class CustomersServer : public MasterServer {
protected:
    // A find that misses answers with the same outer marker, so this works for both outcomes. The
    // body then begins with a second marker, @@NoFindCustomers@@, which the tests look for
    // themselves.
    QString findBody(const QString &code, const QString &division = QString())
    {
        return bodyOf(ask(find(code, division)), u"@@FindCustomer@@");
    }
};

// Two customers are saved so that the delete of C001 leaves one behind. That makes the count in
// the delete's reply and the renumbering of the sub-route's visit order visible.
TEST_F(CustomersServer, SaveFindAndDeleteAGeneralCustomer)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    CustomerFields f;
    f.taxBlock = taxBlock(QStringLiteral("PT Sinar"), QStringLiteral("Jakarta"));
    // The number in the reply is how many customers are stored after the save: 1 here, 2 once C002
    // is added, and back to 1 after C001 is deleted.
    EXPECT_EQ(ask(addCustomers(f)), QStringLiteral("@@ADDCUSTOMERSDONE@@ 1"));
    CustomerFields second = f;
    second.code = QStringLiteral("C002");
    EXPECT_EQ(ask(addCustomers(second)), QStringLiteral("@@ADDCUSTOMERSDONE@@ 2"));

    // A lower-case key finds the stored code; a general row shows the short
    // division summary under "$General$" and its own status.
    const QString body = findBody(QStringLiteral("c001"));
    // The size is asserted first because the checks below read fixed positions. The last parts add
    // up to it: the division at 2681 to 2700, the status marker at 2701 to 2714, and 60 characters
    // of status up to 2774.
    ASSERT_EQ(body.size(), 2774);
    EXPECT_EQ(at(body, 1, 20), QStringLiteral("C001"));
    EXPECT_EQ(at(body, 521, 20), QStringLiteral("30"));
    EXPECT_EQ(at(body, 541, 20), QStringLiteral("5000"));
    EXPECT_EQ(at(body, 661, 50), QStringLiteral("NoTaxNumber"));
    EXPECT_EQ(at(body, 1061, 20), QStringLiteral("SR1"));
    // The remaining credit at 1161 equals the limit at 541, since nothing has been used yet. The
    // guarantee test sets the two apart.
    EXPECT_EQ(at(body, 1161, 20), QStringLiteral("5000"));
    EXPECT_EQ(at(body, 1181, 20), QStringLiteral("7"));
    EXPECT_EQ(cc::text::fieldAt(body, 1201, 120), QString(120, u' ')) << "no such sub-route";
    // Compared untrimmed: four numbers of 5 characters each fill the 20, and a trimmed compare
    // would miss a wrong width of the last one.
    EXPECT_EQ(cc::text::fieldAt(body, 1321, 20), QStringLiteral("0    0    0    0    "));
    EXPECT_EQ(at(body, 1341, 20), QStringLiteral("SR9         00000001"));
    EXPECT_EQ(cc::text::fieldAt(body, 1961, 200), QString(200, u' ')) << "no price types";
    EXPECT_EQ(at(body, 2241, 50), QStringLiteral("PT Sinar"));
    EXPECT_EQ(at(body, 2391, 20), QStringLiteral("Jakarta"));
    EXPECT_EQ(at(body, 2471, 20), QStringLiteral("G1"));
    EXPECT_EQ(cc::text::fieldAt(body, 2541, 100), QString(100, u' '));
    EXPECT_EQ(cc::text::fieldAt(body, 2641, 40), QString(20, u' ') + QStringLiteral("0    0    0         "))
        << "no guarantee table: the total is blank";
    EXPECT_EQ(at(body, 2681, 20), QStringLiteral("$general$"));
    // The offset 2700 counts from 0, so the marker begins at position 2701, straight after the 20
    // characters of the division.
    EXPECT_EQ(body.mid(2700, 14), QStringLiteral("$$##Status##$$"));
    EXPECT_EQ(cc::text::fieldAt(body, 2715, 40), padRight(QString(), 20) + padRight(QStringLiteral("0"), 20));

    const QString only = bodyOf(ask(findOnly(QStringLiteral("c001"))), u"@@FindCustomerOnly@@");
    // The short form ends with its division: 1806 plus 20 characters gives 1825. It has no status
    // part.
    ASSERT_EQ(only.size(), 1825);
    // Both forms share their first 1200 characters and part after that. The tax name, for example,
    // stands at 2241 in the full find and at 1506 in the short one.
    EXPECT_EQ(only.left(1200), body.left(1200));
    EXPECT_EQ(cc::text::fieldAt(only, 1201, 25), QString(25, u' ')) << "no man-power of the salesman";
    EXPECT_EQ(at(only, 1506, 50), QStringLiteral("PT Sinar"));
    EXPECT_EQ(at(only, 1806, 20), QStringLiteral("$general$"));

    // The tax reply is 150 characters of name and 80 of the second field, 230 in all. The full
    // find carries the same block, which is why the name is read at 2241 and Jakarta 150 further
    // on, at 2391.
    EXPECT_EQ(ask(QStringLiteral("@@GetCustomerTaxProperties@@C001")),
              QStringLiteral("@@SendingCustomerTaxProperties@@") + padRight(QStringLiteral("PT Sinar"), 150)
                  + padRight(QStringLiteral("Jakarta"), 80));

    EXPECT_EQ(ask(deleteRecord(QStringLiteral("C001"))), QStringLiteral("@@DELETERECORDis@@ 1"));
    // An unknown code is no error: the delete answers in the normal form with the unchanged count,
    // still 1 for C002.
    EXPECT_EQ(ask(deleteRecord(QStringLiteral("NOBODY"))), QStringLiteral("@@DELETERECORDis@@ 1"));
    // The tax data goes with the customer. A code without any gets 230 blanks under the normal
    // marker, not an error reply.
    EXPECT_EQ(ask(QStringLiteral("@@GetCustomerTaxProperties@@C001")),
              QStringLiteral("@@SendingCustomerTaxProperties@@") + QString(230, u' '));

    const QString gone = bodyOf(ask(findOnly(QStringLiteral("C001"))), u"@@FindCustomerOnly@@");
    // The marker takes 23 characters and 600 follow it, so a miss is told from a hit by its length
    // as well: 623 against 1825.
    EXPECT_EQ(gone.size(), 623);
    EXPECT_TRUE(gone.startsWith(QStringLiteral("@@NoFindCustomersOnly@@")));
    const QString notFound = findBody(QStringLiteral("C001"));
    EXPECT_TRUE(notFound.startsWith(QStringLiteral("@@NoFindCustomers@@")));
    EXPECT_TRUE(notFound.endsWith(QStringLiteral("$$##Status##$$") + QString(60, u' ')));

    // The file is opened directly once the server has stopped, so the rows below are what the
    // commands really left stored.
    ASSERT_TRUE(stop());
    const auto db = openCurrent();
    auto rows = db->openRecordset(QStringLiteral("Select * from SubRouteSequenceSR1ZCC order by NoUrut"),
                                  cc::engine::RecordsetType::Snapshot);
    // Fatal, because the values below can be read only from a current row.
    ASSERT_FALSE(rows->eof());
    EXPECT_EQ(rows->value(QStringLiteral("OutletCode")).toString(), QStringLiteral("C002"));
    // C001's entry is gone from the visit order and C002 stands first with number 1, so the delete
    // leaves no gap at the start of the sequence.
    EXPECT_EQ(rows->value(QStringLiteral("NoUrut")).toInt(), 1);
    rows->close();
    rows = db->openRecordset(QStringLiteral("Select * from ServerCustomersLastAccessedZCC"),
                             cc::engine::RecordsetType::Snapshot);
    EXPECT_FALSE(rows->eof()) << "the delete of an unknown code still stamps";
    rows->close();
    db->close();
}

// One customer is stored under division D1 and asked for in three ways: with no division, with its
// own, and with one it has no row for. The delete at the end must be refused while the division
// row stands.
TEST_F(CustomersServer, DivisionCustomersAreShownAsTheirDivisionSeesThem)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    CustomerFields f;
    f.division = QStringLiteral("D1");
    f.weeklyCC = QStringLiteral("0");
    f.creditLimit = QStringLiteral("3000");
    ASSERT_EQ(ask(addCustomers(f)), QStringLiteral("@@ADDCUSTOMERSDONE@@ 1"));

    // Without a division asked, the row's own division is shown.
    for (const QString &division : {QString(), QStringLiteral("D1")}) {
        // The null division of the first round sends no tag and the second round sends D1. Both
        // must give the same view.
        const QString body = findBody(QStringLiteral("C001"), division);
        ASSERT_EQ(body.size(), 2774);
        EXPECT_EQ(at(body, 541, 20), QStringLiteral("3000"));
        EXPECT_EQ(at(body, 1161, 20), QStringLiteral("3000"));
        EXPECT_EQ(at(body, 1061, 20), QStringLiteral("SR1"));
        // The part from 2541 to 2680, mostly blank for a general customer, here begins with its
        // own tag. The length stays 2774, so the positions after it do not move.
        EXPECT_EQ(at(body, 2541, 20), QStringLiteral("$ByDivision$"));
        EXPECT_EQ(at(body, 2681, 20), QStringLiteral("D1"));
        EXPECT_EQ(at(body, 2715, 20), QString()) << "the division row's status";
        EXPECT_EQ(at(body, 2735, 20), QStringLiteral("0"));
    }

    // A division without a row: blanks and zeros, no status.
    const QString none = findBody(QStringLiteral("C001"), QStringLiteral("D9"));
    ASSERT_EQ(none.size(), 2774);
    EXPECT_EQ(at(none, 521, 20), QStringLiteral("0"));
    EXPECT_EQ(at(none, 541, 20), QStringLiteral("0"));
    EXPECT_EQ(at(none, 1061, 20), QString());
    EXPECT_EQ(at(none, 2681, 20), QStringLiteral("D1")) << "no division view: the row's own division";
    // The whole status is blank here, while the view of D1 has a 0 at 2735. That is how a division
    // without a row differs from one whose status is zero.
    EXPECT_EQ(none.right(60), QString(60, u' '));

    EXPECT_EQ(ask(deleteRecord(QStringLiteral("C001"))),
              QStringLiteral("@@ERRORDELETECustomer@@You must clear all division's call to continue."));
    // The length alone shows that the refused delete kept the customer: a hit is 1825 characters
    // long, a miss 623.
    EXPECT_EQ(bodyOf(ask(findOnly(QStringLiteral("C001"))), u"@@FindCustomerOnly@@").size(), 1825);
}

// Guarantees change the limit and the remaining credit that a general find shows. The test then
// reads the customer through the short find, which shows the stored figures, to prove that the
// change is made for the reply and not written back.
TEST_F(CustomersServer, GuaranteesGiveTheGeneralLimit)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    CustomerFields f;
    f.weeklyCC = QStringLiteral("2");
    f.creditLimit = QStringLiteral("5000");
    ASSERT_EQ(ask(addCustomers(f)), QStringLiteral("@@ADDCUSTOMERSDONE@@ 1"));
    // Seeded after the save, since the Update needs the stored row. It has no condition because
    // C001 is the one customer there. The remains of 4000 against a limit of 5000 stand for 1000
    // already used. The two guarantees carry far apart ValidThru values, 80000 and 2.
    ASSERT_NO_FATAL_FAILURE(seed(
        {QStringLiteral("Update %1 set CreditRemains = 4000").arg(kCustomerTable),
         QStringLiteral("Create Table ServerMasterCustomerBGZCC (Code Text(12), GroupCode Text(12), BGNumber Text(20), "
                        "BGName Text(50), Amounted Double, ReceivedDate Date, ValidThru Date, Stamp Text(20))"),
         QStringLiteral("Insert into ServerMasterCustomerBGZCC (Code, GroupCode, BGNumber, Amounted, ValidThru) "
                        "values ('C001', '$general$', 'B1', 1000, 80000)"),
         QStringLiteral("Insert into ServerMasterCustomerBGZCC (Code, GroupCode, BGNumber, Amounted, ValidThru) "
                        "values ('C001', '$general$', 'B2', 500, 2)")}));

    const QString body = findBody(QStringLiteral("C001"), QStringLiteral("$general$"));
    // Asking for $general$ by name leaves out the 140 characters from 2541 to 2680: 2774 less 140
    // is 2634. The division therefore stands at 2541 and the status marker at 2561, which is
    // mid(2560).
    ASSERT_EQ(body.size(), 2634) << "no division summary";
    EXPECT_EQ(at(body, 541, 20), QStringLiteral("50000"));
    // The used credit is kept when the limit rises: 5000 less 4000 was 1000 before, and 50000 less
    // 49000 is 1000 now.
    EXPECT_EQ(at(body, 1161, 20), QStringLiteral("49000"));
    EXPECT_EQ(body.mid(2560, 14), QStringLiteral("$$##Status##$$"));
    EXPECT_EQ(at(body, 2541, 20), QStringLiteral("$general$"));

    // Nothing of that is stored.
    const QString only = bodyOf(ask(findOnly(QStringLiteral("C001"))), u"@@FindCustomerOnly@@");
    EXPECT_EQ(at(only, 541, 20), QStringLiteral("5000"));
    EXPECT_EQ(at(only, 1161, 20), QStringLiteral("4000"));
}

// Two kinds of failure are covered: requests refused for what they contain, and a save that breaks
// off after it has written rows. Either way the customer, its tax data and its place in the visit
// order must not be found afterwards.
TEST_F(CustomersServer, RefusedAndFailedSavesStoreNothing)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    CustomerFields blank;
    blank.division.clear();
    EXPECT_TRUE(ask(addCustomers(blank)).startsWith(QStringLiteral("@@ERRORADDCUSTOMERS@@")));
    // A request that ends after the code, with the rest of the record absent, gets the error reply
    // as well.
    EXPECT_TRUE(ask(QStringLiteral("@@ADDCUSTOMERS@@C001")).startsWith(QStringLiteral("@@ERRORADDCUSTOMERS@@")));
    CustomerFields farAway;
    farAway.visitPosition = QStringLiteral("-1e300");
    EXPECT_TRUE(ask(addCustomers(farAway)).startsWith(QStringLiteral("@@ERRORADDCUSTOMERS@@")))
        << "a visit position no integer holds";

    // A stamp table that cannot take the stamp fails the save after the rows
    // were written: the whole save is undone.
    ASSERT_NO_FATAL_FAILURE(
        seed({QStringLiteral("Create Table ServerCustomersLastAccessedZCC (LastUpDate Integer)"),
              QStringLiteral("Insert into ServerCustomersLastAccessedZCC (LastUpDate) values (1)")}));
    CustomerFields f;
    // The tax block is filled so that tax data left behind by the undone save would show in the
    // tax reply below, which has to be 230 blanks.
    f.taxBlock = taxBlock(QStringLiteral("PT Sinar"), QStringLiteral("Jakarta"));
    EXPECT_TRUE(ask(addCustomers(f)).startsWith(QStringLiteral("@@ERRORADDCUSTOMERS@@")));
    EXPECT_TRUE(bodyOf(ask(findOnly(QStringLiteral("C001"))), u"@@FindCustomerOnly@@")
                    .startsWith(QStringLiteral("@@NoFindCustomersOnly@@")));
    EXPECT_EQ(ask(QStringLiteral("@@GetCustomerTaxProperties@@C001")),
              QStringLiteral("@@SendingCustomerTaxProperties@@") + QString(230, u' '));

    ASSERT_TRUE(stop());
    const auto db = openCurrent();
    // Passes if the sequence table is absent or if it is empty. The recordset is opened only when
    // the table exists, because the && stops at a false left side.
    EXPECT_FALSE(db->tableExists(QStringLiteral("SubRouteSequenceSR1ZCC"))
                 && !db->openRecordset(QStringLiteral("SubRouteSequenceSR1ZCC"))->eof());
    db->close();
}

// Three states of the customer table are met in turn: one with too few columns, none at all, and
// none with a find that may create it. Each step changes the file while the server goes on
// serving.
TEST_F(CustomersServer, FindsBringOldAndMissingTablesUpToDate)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    // A 46-column table of an older version.
    ASSERT_NO_FATAL_FAILURE(seed(
        {QStringLiteral("Create Table %1 (Code Text(12), Name Text(25), Address1 Text(50), Address2 Text(50), "
                        "City Text(20), Region Text(20), Country Text(20), Zip Text(12), Phone1 Text(20), "
                        "Phone2 Text(20), Fax Text(20), EmailAddress Text(50), WebAddress Text(50), "
                        "ContactPerson Text(20), Position Text(25), HomePhone Text(20), MobilePhone Text(20), "
                        "CreditTerm Integer, CreditLimit Double, BankName Text(50), Account1 Text(25), "
                        "Account2 Text(25), COACode Text(15), COAName Text(50), DailyCC Integer, "
                        "DailyIntervalCC Integer, WeeklyCC Integer, WeeklyIntervalCC Integer, MonthlyCC Integer, "
                        "MonthlyIntervalCC Integer, LastDateCallCycle Date, DailyCollectCycle Integer, "
                        "DailyIntervalCollectCycle Integer, WeeklyCollectCycle Integer, "
                        "WeeklyIntervalCollectCycle Integer, MonthlyCollectCycle Integer, "
                        "MonthlyIntervalCollectCycle Integer, LastDateCollection Date, UnderSubRouteCode Text(20), "
                        "HandleBySalesman Text(20), HandleByCollector Text(20), HandleByDeliveryMan Text(20), "
                        "OutletType Text(12), CreditRemains Double, ActivateAssignCapability Integer, "
                        "RecordStatus Integer)")
             .arg(kCustomerTable),
         QStringLiteral("Insert into %1 (Code, Name, CreditLimit, WeeklyCC) values ('OLD1', 'Old', 10, 1)")
             .arg(kCustomerTable)}));
    const QString body = findBody(QStringLiteral("OLD1"));
    EXPECT_EQ(at(body, 1, 20), QStringLiteral("OLD1"));
    EXPECT_EQ(at(body, 541, 20), QStringLiteral("10"));

    // "@@APPENDCustomer@@" on a file without a customer table creates it.
    ASSERT_NO_FATAL_FAILURE(seed({QStringLiteral("Drop Table %1").arg(kCustomerTable)}, [](cc::engine::Database &db) {
        // The callback has to run before the statements of the same seed: here the next statement
        // drops the table that it inspects.
        EXPECT_TRUE(db.tableDef(kCustomerTable).hasField(QStringLiteral("SecondCC3"))) << "the find upgraded it";
    }));
    // Without the table the reply has no not-found marker. The APPEND form below creates the table
    // first and so gives the ordinary miss, which begins with that marker.
    const QString plain = findBody(QStringLiteral("X1"));
    EXPECT_TRUE(plain.endsWith(QStringLiteral("$$##Status##$$") + QString(60, u' ')));
    EXPECT_FALSE(plain.startsWith(QStringLiteral("@@NoFindCustomers@@"))) << "no table: the common tail alone";
    const QString appended =
        bodyOf(ask(find(QStringLiteral("X1"), QString(), QStringLiteral("@@APPENDCustomer@@"))), u"@@FindCustomer@@");
    EXPECT_TRUE(appended.startsWith(QStringLiteral("@@NoFindCustomers@@")));

    ASSERT_TRUE(stop());
    const auto db = openCurrent();
    EXPECT_TRUE(db->tableExists(kCustomerTable));
    db->close();
}

} // namespace

// A customer is saved, moved to another salesman and type, and deleted, with the counter tables
// read after the move and after the delete. The server is stopped for each reading and started
// again in between.
TEST_F(CustomersServer, SavesAndTheDeleteMoveTheOpenOutletCounters)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    ASSERT_NO_FATAL_FAILURE(seedOutletPlaces({QStringLiteral("RETAIL"), QStringLiteral("GROSIR")}));

    CustomerFields f; // SR1, S01, RETAIL, new
    ASSERT_EQ(ask(addCustomers(f)), QStringLiteral("@@ADDCUSTOMERSDONE@@ 1"));
    CustomerFields moved = f;
    // The move is the same code saved again with a new place and the previous one beside it. The
    // count in the reply stays 1, and the counters have to leave the old place and enter the new
    // one.
    moved.salesman = QStringLiteral("S02");
    moved.outletType = QStringLiteral("GROSIR");
    moved.previousSalesman = QStringLiteral("S01");
    moved.previousSubRoute = QStringLiteral("SR1");
    moved.previousOutletType = QStringLiteral("RETAIL");
    ASSERT_EQ(ask(addCustomers(moved)), QStringLiteral("@@ADDCUSTOMERSDONE@@ 1"));
    ASSERT_TRUE(stop());
    {
        // The inner block ends the life of this database handle before closeAll runs and the
        // server is started on the file again.
        const auto db = openCurrent();
        using Rows = std::map<QString, double>;
        const Rows grosir{{QStringLiteral("GROSIR"), 1}};
        // One customer counts in its sub-route and in every level above it here: route, stock
        // point, depot and area, and also under its salesman. S01's table is expected with no rows
        // at all, not with a row for RETAIL.
        const std::map<QString, Rows> expected{
            {QStringLiteral("OutletPositionSubRouteSR1ZCC"), grosir}, {QStringLiteral("OutletPositionRouteR1ZCC"), grosir},
            {QStringLiteral("OutletPositionStockPointP1ZCC"), grosir}, {QStringLiteral("OutletPositionDepoD1ZCC"), grosir},
            {QStringLiteral("OutletPositionAreaA1ZCC"), grosir},      {QStringLiteral("OutletPositionSalesmanS01ZCC"), {}},
            {QStringLiteral("OutletPositionSalesmanS02ZCC"), grosir}};
        EXPECT_EQ(outletCounters(*db), expected) << "the customer left RETAIL and S01 and stands under GROSIR and S02";
        EXPECT_TRUE(cc::test::countersMatchTheirRows(*db));
        db->close();
    }
    cc::engine::Engine::instance().closeAll();
    ASSERT_NO_FATAL_FAILURE(startServing());

    // No customer is left, so the reply says 0, and the loop below wants every counter table
    // without rows.
    ASSERT_EQ(ask(deleteRecord(QStringLiteral("C001"))), QStringLiteral("@@DELETERECORDis@@ 0"));
    ASSERT_TRUE(stop());
    const auto db = openCurrent();
    for (const auto &[table, rows] : outletCounters(*db))
        EXPECT_TRUE(rows.empty()) << table.toStdString() << " still counts the deleted customer";
    EXPECT_TRUE(cc::test::countersMatchTheirRows(*db));
    db->close();
}

// A save or a delete that cannot move a counter must change nothing, neither the customer nor the
// counters of the other places. Tables without a total column bring the failure about, first for a
// move and a new customer, then for a delete.
TEST_F(CustomersServer, CountersThatCannotMoveRefuseTheSaveAndTheDeleteWhole)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    ASSERT_NO_FATAL_FAILURE(seedOutletPlaces({QStringLiteral("RETAIL")}));
    // S02's counter table lacks its total: no count can be moved there.
    ASSERT_NO_FATAL_FAILURE(seed({QStringLiteral("Create Table OutletPositionSalesmanS02ZCC (KeyCode Text(20))")}));

    CustomerFields f; // SR1, S01, RETAIL, new
    ASSERT_EQ(ask(addCustomers(f)), QStringLiteral("@@ADDCUSTOMERSDONE@@ 1"));
    CustomerFields moved = f;
    moved.salesman = QStringLiteral("S02");
    moved.previousSalesman = QStringLiteral("S01");
    moved.previousSubRoute = QStringLiteral("SR1");
    moved.previousOutletType = QStringLiteral("RETAIL");
    // The move would take C001 from S01, whose table works, to S02, whose table does not. It has
    // to fail as a whole, so C001 must still show S01 at position 1081 below.
    EXPECT_TRUE(ask(addCustomers(moved)).startsWith(QStringLiteral("@@ERRORADDCUSTOMERS@@")));
    CustomerFields second = f;
    second.code = QStringLiteral("C002");
    second.salesman = QStringLiteral("S02");
    EXPECT_TRUE(ask(addCustomers(second)).startsWith(QStringLiteral("@@ERRORADDCUSTOMERS@@")));
    EXPECT_TRUE(bodyOf(ask(findOnly(QStringLiteral("C002"))), u"@@FindCustomerOnly@@")
                    .startsWith(QStringLiteral("@@NoFindCustomersOnly@@")));
    EXPECT_EQ(at(bodyOf(ask(findOnly(QStringLiteral("C001"))), u"@@FindCustomerOnly@@"), 1081, 20),
              QStringLiteral("S01"));

    // C001's own counter table broken too: its delete is refused and it stays.
    ASSERT_NO_FATAL_FAILURE(
        seed({QStringLiteral("Drop Table OutletPositionSalesmanS01ZCC"),
              QStringLiteral("Create Table OutletPositionSalesmanS01ZCC (KeyCode Text(20))"),
              QStringLiteral("Insert into OutletPositionSalesmanS01ZCC (KeyCode) values ('RETAIL')")}));
    // This is another error marker than the one for a customer with division rows, which is
    // @@ERRORDELETECustomer@@.
    EXPECT_TRUE(ask(deleteRecord(QStringLiteral("C001"))).startsWith(QStringLiteral("@@ERRORDELETERECORD@@")));
    EXPECT_EQ(at(bodyOf(ask(findOnly(QStringLiteral("C001"))), u"@@FindCustomerOnly@@"), 1, 20),
              QStringLiteral("C001"));

    ASSERT_TRUE(stop());
    const auto db = openCurrent();
    using Rows = std::map<QString, double>;
    const Rows retail{{QStringLiteral("RETAIL"), 1}};
    const std::map<QString, Rows> expected{
        {QStringLiteral("OutletPositionSubRouteSR1ZCC"), retail}, {QStringLiteral("OutletPositionRouteR1ZCC"), retail},
        {QStringLiteral("OutletPositionStockPointP1ZCC"), retail}, {QStringLiteral("OutletPositionDepoD1ZCC"), retail},
        {QStringLiteral("OutletPositionAreaA1ZCC"), retail}};
    // The two broken tables have no total to read and are not among the expected ones, so they are
    // dropped before the counters are collected.
    for (const char *broken : {"OutletPositionSalesmanS01ZCC", "OutletPositionSalesmanS02ZCC"})
        db->execute(QStringLiteral("Drop Table ") + QLatin1String(broken));
    EXPECT_EQ(outletCounters(*db), expected) << "C001 counted once, at its first place; nothing of C002";
    const auto sequence = db->openRecordset(QStringLiteral("Select OutletCode from SubRouteSequenceSR1ZCC"),
                                            cc::engine::RecordsetType::Snapshot);
    QStringList outlets;
    // The order of visits is checked too: the refused C002 must have left no entry beside C001's.
    for (; !sequence->eof(); sequence->moveNext())
        outlets << sequence->value(0).toString().trimmed();
    sequence->close();
    EXPECT_EQ(outlets, QStringList{QStringLiteral("C001")});
    db->close();
}

// The find has room for ten price types of 20 characters, at 1961 to 2160. Twelve are stored to
// show which ones are sent and that the positions behind them stay where they are.
TEST_F(CustomersServer, TheFindSendsTheFirstTenPriceTypesInStoredOrder)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    QStringList codes;
    // The list runs P12, P11 and so on to P1, so the first ten are P12 to P3. Sorted by code they
    // would begin with P1, P10, P11, and the check would fail.
    for (int i = 12; i >= 1; --i) // stored from P12 down: stored order is not code order
        codes << QStringLiteral("P%1").arg(i);
    cc::test::TestClient c = client();
    for (const QString &code : codes) {
        c.send(QStringLiteral("@@ADDPriceType@@") + padRight(u"ServerMasterPriceType", 30) + padRight(code, 20)
               + padRight(u"Price", 50));
        ASSERT_TRUE(c.readText().startsWith(QStringLiteral("@@ADDPriceTypeDONE@@")));
    }
    ASSERT_EQ(ask(addCustomers(CustomerFields())), QStringLiteral("@@ADDCUSTOMERSDONE@@ 1"));

    QString firstTen;
    for (const QString &code : codes.mid(0, 10))
        firstTen += padRight(code, 20);
    const QString body = findBody(QStringLiteral("C001"));
    ASSERT_EQ(body.size(), 2774) << "eleven and twelve do not lengthen the reply";
    EXPECT_EQ(cc::text::fieldAt(body, 1961, 200), firstTen);
    const QString missing = findBody(QStringLiteral("NOBODY"));
    // The not-found marker is 19 characters long and the price types follow it at once, which is
    // why the offset is 19.
    EXPECT_EQ(missing.mid(19, 200), firstTen) << "the not-found tail carries them too";
}

TEST_F(CustomersServer, ACodeOnlyAnInternalCustomerHasIsShownAsThatCustomer)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    // The first eight fields make 250 characters: 20, three of 50, and four of 20. They are the
    // part a find sends back; the remaining 120 characters are stored with the record but not
    // expected in the reply.
    const QString internal = padRight(u"IC1", 20) + padRight(u"Central Warehouse", 50) + padRight(u"Street 1", 50)
                             + padRight(u"Floor 2", 50) + padRight(u"Town", 20) + padRight(u"North", 20)
                             + padRight(u"Land", 20) + padRight(u"12345", 20) + QString(60, u' ')
                             + padRight(u"OTA", 20) + padRight(u"2", 20) + QString(20, u' ');
    ASSERT_TRUE(ask(QStringLiteral("@@ADDINTERNALCUSTOMERS@@") + internal)
                    .startsWith(QStringLiteral("@@ADDINTERNALCUSTOMERSDONE@@")));
    // A customer is saved so that the customer table exists. Without the table a find sends no
    // not-found marker, and the head expected below would not come.
    ASSERT_EQ(ask(addCustomers(CustomerFields())), QStringLiteral("@@ADDCUSTOMERSDONE@@ 1"));

    // The key is upper-cased for the internal look-up as for the customers'.
    const QString body = findBody(QStringLiteral("ic1"));
    const QString head = QStringLiteral("@@NoFindCustomers@@$$InternalCust$$");
    ASSERT_TRUE(body.startsWith(head)) << body.left(60).toStdString();
    const QString block = padRight(u"IC1", 20) + padRight(u"Central Warehouse", 50) + padRight(u"Street 1", 50)
                          + padRight(u"Floor 2", 50) + padRight(u"Town", 20) + padRight(u"North", 20)
                          + padRight(u"Land", 20) + padRight(u"12345", 20);
    // The block by its offset table: 250 characters.
    EXPECT_EQ(body.mid(head.size(), 250), block);
    // These are the widths of a find body from 1961 on: 200 of price types, 80, 230 of tax data,
    // then 20, 50 and 20, together 600.
    const qsizetype tail = 200 + 80 + 230 + 20 + 50 + 20;
    // Worked out: 35 for the two markers, 250 for the block, 600 for the tail, and 74 for the
    // status marker with its blanks, which gives 959. Without an internal customer it is 19 plus
    // 600 plus 74, or 693.
    EXPECT_EQ(body.size(), head.size() + 250 + tail + 14 + 60);
    EXPECT_EQ(body.right(74), QStringLiteral("$$##Status##$$") + QString(60, u' '));

    // A code found nowhere has no internal block; a customer's own code never looks there.
    const QString nowhere = findBody(QStringLiteral("IC9"));
    EXPECT_EQ(nowhere.size(), 19 + tail + 74);
    EXPECT_FALSE(nowhere.contains(QStringLiteral("$$InternalCust$$")));
    EXPECT_FALSE(findBody(QStringLiteral("C001")).contains(QStringLiteral("$$InternalCust$$")));
}

// The outlet type is optional: a customer without one is saved, moved, given
// one, loses one and is deleted, and the counters stay true. A blank type
// stands in no counter; the type a customer leaves loses its count. C007 to
// C009 stand as customers stored without a type were left: OutletType null.
// The other optional fields blank (or a day number and visit position of 0)
// are saved as well.
TEST_F(CustomersServer, CustomersWithoutAnOutletTypeAreSavedMovedAndDeleted)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    ASSERT_NO_FATAL_FAILURE(seedOutletPlaces({QStringLiteral("OT1")}));
    QStringList typeless;
    // Written by SQL and not through the save command, because the rows must lack a type
    // altogether. No counter or visit order is seeded for them, so the commands below have to cope
    // with that as well.
    for (const char *code : {"C007", "C008", "C009"})
        typeless << QStringLiteral("Insert into %1 (Code, Division, UnderSubRouteCode, HandleBySalesman) "
                                   "values ('%2', '$general$', 'SR1', 'S01')")
                        .arg(kCustomerTable, QLatin1String(code));
    ASSERT_NO_FATAL_FAILURE(seed(typeless, [](cc::engine::Database &db) {
        // No customer has been saved yet, so the table may not exist. The callback creates it
        // before the inserts of the same seed run.
        if (!db.tableExists(kCustomerTable))
            cc::schema::CreateCustomerTable(db, QStringLiteral("ZCC"));
    }));

    // As the previous place this marks a customer that is new. Blank previous fields mean
    // something else: an existing customer that stood there without a type, as in the steps that
    // move C001 and C008.
    const Place kNew{"@@New@@", "@@New@@", "@@New@@"};
    CustomerFields bare; // a general customer with every optional field blank
    bare.code = QStringLiteral("C003");
    bare.division = QStringLiteral("$General$");
    for (QString *blank : {&bare.name, &bare.creditTerm, &bare.creditLimit, &bare.weeklyCC, &bare.weeklyIntervalCC,
                           &bare.lastDateCallCycle, &bare.subRoute, &bare.salesman, &bare.outletType,
                           &bare.visitPosition, &bare.secondCC1, &bare.groupCode, &bare.divisionDescription})
        blank->clear();
    // Copied after the fields were blanked, so it differs from C003 only in its code and the two
    // zeros.
    CustomerFields dayZero = bare;
    dayZero.code = QStringLiteral("C004");
    dayZero.lastDateCallCycle = QStringLiteral("0");
    dayZero.visitPosition = QStringLiteral("0");
    // The steps build on each other, so their order matters. The replies count the customers:
    // three are seeded, C001 makes 4, C002 5, C003 6, C004 7 and C005 8, and the three deletes
    // bring it down to 5. A save of a code already stored leaves the number as it was.
    const struct {
        const char *what;
        QString request;
        QString reply;
    } steps[] = {
        {"a new customer without a type", addCustomers(placed("C001", {"SR1", "S01", ""}, kNew)),
         QStringLiteral("@@ADDCUSTOMERSDONE@@ 4")},
        {"moved to SR2 and S02", addCustomers(placed("C001", {"SR2", "S02", ""}, {"SR1", "S01", ""})),
         QStringLiteral("@@ADDCUSTOMERSDONE@@ 4")},
        {"given OT1", addCustomers(placed("C001", {"SR2", "S02", "OT1"}, {"SR2", "S02", ""})),
         QStringLiteral("@@ADDCUSTOMERSDONE@@ 4")},
        {"a new customer of OT1", addCustomers(placed("C002", {"SR1", "S01", "OT1"}, kNew)),
         QStringLiteral("@@ADDCUSTOMERSDONE@@ 5")},
        {"its OT1 taken away", addCustomers(placed("C002", {"SR1", "S01", ""}, {"SR1", "S01", "OT1"})),
         QStringLiteral("@@ADDCUSTOMERSDONE@@ 5")},
        {"a stored one without a type given OT1", addCustomers(placed("C009", {"SR1", "S01", "OT1"}, {"SR1", "S01", ""})),
         QStringLiteral("@@ADDCUSTOMERSDONE@@ 5")},
        {"a stored one without a type moved", addCustomers(placed("C008", {"SR2", "S02", ""}, {"SR1", "S01", ""})),
         QStringLiteral("@@ADDCUSTOMERSDONE@@ 5")},
        {"every optional field blank", addCustomers(bare), QStringLiteral("@@ADDCUSTOMERSDONE@@ 6")},
        {"day number and visit position 0", addCustomers(dayZero), QStringLiteral("@@ADDCUSTOMERSDONE@@ 7")},
        {"OT1 under no sub-route or salesman", addCustomers(placed("C005", {"", "", "OT1"}, kNew)),
         QStringLiteral("@@ADDCUSTOMERSDONE@@ 8")},
        {"deleted: every optional field blank", deleteRecord(QStringLiteral("C003")),
         QStringLiteral("@@DELETERECORDis@@ 7")},
        {"deleted: its type taken away", deleteRecord(QStringLiteral("C002")), QStringLiteral("@@DELETERECORDis@@ 6")},
        {"deleted: stored without a type", deleteRecord(QStringLiteral("C007")),
         QStringLiteral("@@DELETERECORDis@@ 5")},
    };
    // The check does not stop the loop, so one failing step still lets the later ones run, and the
    // text names the step concerned.
    for (const auto &step : steps)
        EXPECT_EQ(ask(step.request), step.reply) << step.what;

    const struct {
        const char *code;
        Place stored;
    } customers[] = {{"C001", {"SR2", "S02", "OT1"}}, {"C005", {"", "", "OT1"}}, {"C008", {"SR2", "S02", ""}},
                     {"C009", {"SR1", "S01", "OT1"}}};
    for (const auto &c : customers) {
        const QString body = bodyOf(ask(findOnly(QLatin1String(c.code))), u"@@FindCustomerOnly@@");
        // Sub-route, salesman and outlet type are joined with slashes so that one compare covers
        // them and a blank stays visible: C005 reads //OT1 and C008 reads SR2/S02/.
        EXPECT_EQ(at(body, 1061, 20) + u'/' + at(body, 1081, 20) + u'/' + at(body, 1141, 20),
                  QStringLiteral("%1/%2/%3").arg(QLatin1String(c.stored.subRoute), QLatin1String(c.stored.salesman),
                                                 QLatin1String(c.stored.outletType)))
            << c.code;
    }
    for (const char *gone : {"C002", "C003", "C007"})
        EXPECT_TRUE(bodyOf(ask(findOnly(QLatin1String(gone))), u"@@FindCustomerOnly@@")
                        .startsWith(QStringLiteral("@@NoFindCustomersOnly@@")))
            << gone;

    ASSERT_TRUE(stop());
    const auto db = openCurrent();
    // C009 counted under SR1 and S01, C001 under SR2 and S02, C005 only in the
    // table of no salesman; C002's count of OT1 went with its type; no row for a
    // blank type anywhere.
    using Rows = std::map<QString, double>;
    // The loop below fills twelve tables, six for each number, each with a single OT1. C008 stands
    // under SR2 and S02 too but has no type, so the count there stays 1 for C001 alone.
    const Rows one{{QStringLiteral("OT1"), 1}};
    std::map<QString, Rows> expected;
    for (const char *n : {"1", "2"})
        for (const char *table : {"SubRouteSR%1", "RouteR%1", "StockPointP%1", "DepoD%1", "AreaA%1", "SalesmanS0%1"})
            expected[QStringLiteral("OutletPosition") + QString::fromLatin1(table).arg(QLatin1String(n))
                     + QStringLiteral("ZCC")] = one;
    // C005 has a blank salesman, so nothing stands between Salesman and ZCC in the name. Its blank
    // sub-route gives no table, and the compare of the whole map would show one that had been
    // counted.
    expected[QStringLiteral("OutletPositionSalesmanZCC")] = one;
    EXPECT_EQ(outletCounters(*db), expected);
    EXPECT_TRUE(cc::test::countersMatchTheirRows(*db));
    db->close();
}

} // namespace customers_server_test
