// A customer's division rows through the real server: added, overwritten,
// listed with their valid guarantees, cycle-updated and removed, with the
// credits, the visit orders and the open-outlet counters that follow them.
#include "ExtrasServer.h"

#include <ostream>
#include <string>
#include <tuple>

namespace division_rows_server_test {

using namespace cc::master::customerextras::test;

namespace {

const QString kTable = QStringLiteral("ServerMasterCustomerMultiCreditLimitETCZCC");

// The division row records of the customer, each acknowledged.
QStringList divisionRows(cc::test::TestClient &client, const QString &code)
{
    // One request is answered by a run of tagged records and then an end marker. Whatever lacks
    // the record tag ends the loop, so an unexpected reply fails the EXPECT_EQ on the marker and
    // still returns the rows read so far. EXPECT is used because ASSERT cannot stand in a function
    // that returns a value.
    client.send(QStringLiteral("@@GetCustomerMultiDivision@@") + code);
    QStringList records;
    for (;;) {
        const QString text = client.readText();
        if (!text.startsWith(QStringLiteral("@@CustomerMultiDivisionInfo@@"))) {
            EXPECT_EQ(text, QStringLiteral("@@EOF-CustomerMultiDivision@@"));
            return records;
        }
        // The record tag is 29 characters long, so what is left starts at position 1 of the
        // record.
        records << text.mid(29);
        // 890 is the end of the last column, the outlet type at positions 871 to 890. A column
        // that grows or shrinks shows up here before it shifts the fields read by the tests.
        EXPECT_EQ(records.last().size(), 890);
        client.send(QStringLiteral("@@SendingGeoGraphyInProgress-Accepted@@"));
    }
}

// Positions count from 1, while mid() counts from 0. Only the outer blanks are trimmed, so a width
// of 40 reads two neighbouring 20-wide columns at once and keeps the padding between them. The
// direct mid() calls in the tests count from 0 and check the padding too.
QString field(const QString &record, int position, int width)
{
    return record.mid(position - 1, width).trimmed();
}

} // namespace

// Follows two rows of one customer through add, guarantee, spending and overwrite, reading them
// first as the client gets them and then in the tables. Only D01 is overwritten; D02 stays as a
// second row of S01, so a counter that mixes up the two rows is noticed.
TEST_F(ExtrasServer, DivisionRowsCarryTheirCreditCyclesAndGuarantees)
{
    // A fatal failure inside a helper returns from that helper alone. The ASSERT_NO_FATAL_FAILURE
    // wrapper makes it end the test as well.
    ASSERT_NO_FATAL_FAILURE(startServing());
    seedGeography();
    cc::test::TestClient c = client();
    EXPECT_EQ(divisionRows(c, u"C001"_qs), QStringList()) << "no rows: the end marker alone";

    const QString accepted = QStringLiteral("@@AddMultiCycle-Accepted@@");
    // The helper's defaults are what the checks further down expect: C001 in D01, limit 5000,
    // sub-route SR1, salesman S01 and outlet type T1.
    ASSERT_EQ(ask(addMultiCycle(MultiCycle())), accepted);
    MultiCycle second;
    second.division = QStringLiteral("D02");
    second.subRoute = QStringLiteral("SR2");
    ASSERT_EQ(ask(addMultiCycle(second)), accepted);
    MultiCycle tooLong;
    // A code of 13 letters is refused. The text after the error tag is left open, so only the
    // start of the reply is compared.
    tooLong.code = QStringLiteral("ABCDEFGHIJKLM");
    EXPECT_TRUE(ask(addMultiCycle(tooLong)).startsWith(QStringLiteral("@@ERRORAddMultiCycle@@")));

    // Guarantees of D01: one valid far ahead, one expired, one of D02.
    for (const auto &[division, number, validThru] :
         {std::tuple{u"D01"_qs, u"G1"_qs, u"31/12/2099"_qs}, std::tuple{u"D01"_qs, u"G2"_qs, u"01/01/2000"_qs},
          std::tuple{u"D02"_qs, u"G3"_qs, u"31/12/2099"_qs}})
        ASSERT_EQ(ask(QStringLiteral("@@AddBankGuarantee@@") + padRight(u"C001", 20) + padRight(division, 20)
                      + padRight(number, 20) + padRight(u"Bank", 50) + padRight(u"750.5", 20)
                      + padRight(u"01/01/1999", 20) + padRight(validThru, 20)),
                  QStringLiteral("@@ADDBankGuaranteeIsDONE@@"));

    QStringList rows = divisionRows(c, u"C001"_qs);
    // This has to be an ASSERT: rows[0] on an empty list would be out of range.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(field(rows[0], 1, 20), QStringLiteral("D01"));
    EXPECT_EQ(field(rows[0], 21, 50), QStringLiteral("Division One"));
    EXPECT_EQ(field(rows[0], 91, 20), QStringLiteral("5000"));
    EXPECT_EQ(field(rows[0], 111, 20), QStringLiteral("5000")) << "a new row starts with the whole limit";
    // Salesman at 151 to 170 and sub-route at 171 to 190, read as one: "S01", 17 blanks, "SR1".
    EXPECT_EQ(field(rows[0], 151, 40), QStringLiteral("S01                 SR1"));
    // A secondary slot is 13 characters, here at positions 191 to 203: the sub-route padded to 12
    // and one more character.
    EXPECT_EQ(rows[0].mid(190, 13), QStringLiteral("SR9         1"));
    // The count stands at 811 to 830 and the sum at 831 to 850. G2 ended in 2000 and G3 belongs to
    // D02, which leaves G1: 1 and 750.5. Counting G2 as well would give 2 and 1501.
    EXPECT_EQ(rows[0].mid(810, 40), padRight(u"1", 20) + padRight(u"750.5", 20)) << "only the valid one of D01";
    // Four columns of 5, 5, 10 and 20 characters, the last being the outlet type at 871.
    EXPECT_EQ(rows[0].mid(850, 40), QStringLiteral("1    2    7         T1                  "));

    // Spent credit and a hold, then an overwrite with a new limit and blank
    // sub-route and salesman.
    ASSERT_NO_FATAL_FAILURE(seed({QStringLiteral("Update %1 set CreditRemains = 1200, UserID = 'U1', StatusCust = 1 "
                                                 "where Code = 'C001' and GroupCode = 'D01'")
                                      .arg(kTable)}));
    // Keeps the default code and division, so it hits the stored D01 row instead of adding a third
    // one; the row count of 2 below depends on that.
    MultiCycle overwrite;
    overwrite.creditLimit = QStringLiteral("8000");
    overwrite.subRoute.clear();
    overwrite.salesman.clear();
    overwrite.secondCC1 = QStringLiteral("SR8         4");
    overwrite.previousSubRoute = QStringLiteral("SR1");
    overwrite.previousSalesman = QStringLiteral("S01");
    ASSERT_EQ(ask(addMultiCycle(overwrite)), accepted);
    cc::test::TestClient again = client();
    rows = divisionRows(again, u"C001"_qs);
    ASSERT_EQ(rows.size(), 2);
    // The spent part survives a new limit: 5000 - 1200 = 3800 was used, so 8000 - 3800 = 4200
    // remains. Resetting the remainder to the limit would show 8000, and leaving it alone would
    // show 1200.
    EXPECT_EQ(field(rows[0], 91, 40), QStringLiteral("8000                4200"));
    EXPECT_EQ(field(rows[0], 151, 40), QStringLiteral("S01                 SR1")) << "blank keeps the stored";
    EXPECT_EQ(rows[0].mid(190, 13), QStringLiteral("SR8         4"));

    ASSERT_NO_FATAL_FAILURE(inspect([](cc::engine::Database &db) {
        const auto row = db.openRecordset(
            QStringLiteral("Select * from %1 where Code = 'C001' and GroupCode = 'D01'").arg(kTable),
            cc::engine::RecordsetType::Snapshot);
        ASSERT_FALSE(row->eof());
        // A released hold is stored as a single blank, not as an empty text or null.
        EXPECT_EQ(row->value(QStringLiteral("UserID")).toString(), QStringLiteral(" ")) << "the hold is released";
        EXPECT_EQ(row->value(QStringLiteral("StatusCust")).toInt(), 0);
        EXPECT_FALSE(row->value(QStringLiteral("LastUpdate")).isNull());
        row->close();
        // C001 stands once in SR1 although its D01 row was saved twice, and once in SR2 through
        // its D02 row.
        EXPECT_EQ(visitOrder(db, u"SR1"_qs), QStringList{u"C001"_qs});
        EXPECT_EQ(visitOrder(db, u"SR2"_qs), QStringList{u"C001"_qs});
        // The table name ends in the place it counts for. SR1 holds the D01 row alone, while S01
        // handles both D01 and D02 and so counts 2. The overwrite must not raise either number.
        EXPECT_EQ(counters(db)[u"OutletPositionSubRouteSR1ZCC"_qs], (std::map<QString, double>{{u"T1"_qs, 1}}));
        EXPECT_EQ(counters(db)[u"OutletPositionSalesmanS01ZCC"_qs], (std::map<QString, double>{{u"T1"_qs, 2}}));
        // Compares the stored counters with the rows themselves, which also covers the tables not
        // named above.
        EXPECT_TRUE(cc::test::countersMatchTheirRows(db));
    }));
}

// Moves C001 from SR1 and S01 to SR2 and S02, creates C002 and C003 through the same request, then
// removes C001's row twice. C002 and C003 never get an outlet type, so every count seen here comes
// from C001.
TEST_F(ExtrasServer, ACycleUpdateMovesCountersAndVisitOrdersAndARemovalTakesThemOff)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    seedGeography();
    ASSERT_EQ(ask(addMultiCycle(MultiCycle())), QStringLiteral("@@AddMultiCycle-Accepted@@"));

    const QString updated = QStringLiteral("@@UpdateMultiDivisionCycle-Accepted@@");
    // The arguments are code, division, new sub-route, new salesman and previous sub-route, with
    // an optional last one for the place in the visit order.
    ASSERT_EQ(ask(updateMultiDivisionCycle(u"C001"_qs, u"D01"_qs, u"SR2"_qs, u"S02"_qs, u"SR1"_qs)), updated);
    // A new row by the cycle update: blank name, no credit, no hold.
    ASSERT_EQ(ask(updateMultiDivisionCycle(u"C002"_qs, u"D01"_qs, u"SR2"_qs, u"S02"_qs, u""_qs, u"1"_qs)), updated);

    // A blank new sub-route: the customer leaves the visit order and joins none.
    ASSERT_EQ(ask(updateMultiDivisionCycle(u"C003"_qs, u"D01"_qs, u"SR1"_qs, u"S01"_qs, u""_qs)), updated);
    // The request before this one put C003 on SR1. Naming SR1 as the previous sub-route here takes
    // it off again, so SR1's visit order must end up empty.
    ASSERT_EQ(ask(updateMultiDivisionCycle(u"C003"_qs, u"D01"_qs, u""_qs, u"S01"_qs, u"SR1"_qs, u"9"_qs)), updated);

    cc::test::TestClient c = client();
    const QStringList rows = divisionRows(c, u"C001"_qs);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(field(rows[0], 91, 40), QStringLiteral("5000                5000")) << "credits unchanged";
    EXPECT_EQ(field(rows[0], 151, 40), QStringLiteral("S02                 SR2"));
    EXPECT_EQ(rows[0].mid(190, 13), QStringLiteral("SRX         2"));

    ASSERT_NO_FATAL_FAILURE(inspect([](cc::engine::Database &db) {
        EXPECT_EQ(visitOrder(db, u"SR1"_qs), QStringList());
        // C002 joined after C001 but asked for place 1, so it stands ahead.
        EXPECT_EQ(visitOrder(db, u"SR2"_qs), (QStringList{u"C002"_qs, u"C001"_qs}));
        const Counters all = counters(db);
        using Rows = std::map<QString, double>;
        // An emptied counter must have no entry at all; T1 with a count of 0 would fail. C003 is
        // still with S01, but without an outlet type it adds nothing there. at() is needed because
        // the map is const, and it throws if the table is missing instead of passing it off as
        // empty.
        for (const char *left : {"OutletPositionSubRouteSR1ZCC", "OutletPositionSalesmanS01ZCC",
                                 "OutletPositionAreaA1ZCC"})
            EXPECT_EQ(all.at(QLatin1String(left)), Rows()) << left;
        EXPECT_EQ(all.at(u"OutletPositionSubRouteSR2ZCC"_qs), (Rows{{u"T1"_qs, 1}}))
            << "the new row has no outlet type: it counts nowhere";
        EXPECT_EQ(all.at(u"OutletPositionSalesmanS02ZCC"_qs), (Rows{{u"T1"_qs, 1}}));
        const auto fresh = db.openRecordset(QStringLiteral("Select * from %1 where Code = 'C002'").arg(kTable),
                                            cc::engine::RecordsetType::Snapshot);
        ASSERT_FALSE(fresh->eof());
        EXPECT_EQ(fresh->value(QStringLiteral("CreditLimit")).toDouble(), 0);
        EXPECT_EQ(fresh->value(QStringLiteral("UserID")).toString(), QStringLiteral(" "));
        EXPECT_EQ(fresh->value(QStringLiteral("StatusCust")).toInt(), 0);
        EXPECT_FALSE(fresh->value(QStringLiteral("LastUpdate")).isNull());
        fresh->close();
        EXPECT_TRUE(cc::test::countersMatchTheirRows(db));
    }));
    // The removals need a running server again after the inspection. Client c was connected before
    // this start, so the last listing opens a new one.
    ASSERT_NO_FATAL_FAILURE(startServing());

    const QString removed = QStringLiteral("@@RemoveMultiDivisionIsDone@@");
    EXPECT_EQ(ask(removeMultiDivision(u"C001"_qs, u"D01"_qs, u"SR2"_qs)), removed);
    // Removing a row that is gone gets the same reply as a real removal, so a client may repeat
    // the request. The inspection below makes sure the repeat changed nothing.
    EXPECT_EQ(ask(removeMultiDivision(u"C001"_qs, u"D01"_qs, u"SR2"_qs)), removed) << "nothing left to remove";
    cc::test::TestClient after = client();
    EXPECT_EQ(divisionRows(after, u"C001"_qs), QStringList());
    ASSERT_NO_FATAL_FAILURE(inspect([](cc::engine::Database &db) {
        // The visit order loses C001 and keeps C002, whose own row still stands on SR2.
        EXPECT_EQ(visitOrder(db, u"SR2"_qs), QStringList{u"C002"_qs});
        const Counters all = counters(db);
        EXPECT_EQ(all.at(u"OutletPositionSubRouteSR2ZCC"_qs), (std::map<QString, double>()))
            << "the second removal moved no counter below zero";
        EXPECT_TRUE(cc::test::countersMatchTheirRows(db));
    }));
}

// In a cycle update a blank sub-route is stored as blank, unlike in an add over an existing row,
// where a blank keeps the stored one. The row therefore drops out of everything that hangs on a
// sub-route but stays with its salesman.
TEST_F(ExtrasServer, ABlankNewSubRouteLeavesTheRowItsCountersAndItsVisitOrderUnderNone)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    seedGeography();
    ASSERT_EQ(ask(addMultiCycle(MultiCycle())), QStringLiteral("@@AddMultiCycle-Accepted@@")); // T1, SR1, S01
    ASSERT_EQ(ask(updateMultiDivisionCycle(u"C001"_qs, u"D01"_qs, u""_qs, u"S01"_qs, u"SR1"_qs, u"3"_qs)),
              QStringLiteral("@@UpdateMultiDivisionCycle-Accepted@@"));
    cc::test::TestClient c = client();
    const QStringList rows = divisionRows(c, u"C001"_qs);
    ASSERT_EQ(rows.size(), 1);
    // The trimmed 40 characters cover salesman and sub-route, so "S01" alone means the second
    // column is blank.
    EXPECT_EQ(field(rows[0], 151, 40), QStringLiteral("S01")) << "the row names no sub-route";
    EXPECT_EQ(field(rows[0], 871, 20), QStringLiteral("T1"));

    ASSERT_NO_FATAL_FAILURE(inspect([](cc::engine::Database &db) {
        for (const char *subRoute : {"SR1", "SR2"})
            EXPECT_EQ(visitOrder(db, QLatin1String(subRoute)), QStringList()) << subRoute;
        const Counters all = counters(db);
        using Rows = std::map<QString, double>;
        // The sub-route's own counter and those of the places above it, from route up to area,
        // must give up the row together.
        for (const char *left : {"OutletPositionSubRouteSR1ZCC", "OutletPositionRouteR1ZCC",
                                 "OutletPositionStockPointP1ZCC", "OutletPositionDepoD1ZCC",
                                 "OutletPositionAreaA1ZCC"})
            EXPECT_EQ(all.at(QLatin1String(left)), Rows()) << left << ": counted under no sub-route";
        // The salesman is named by the row itself, not through the sub-route, so this count stays
        // at 1.
        EXPECT_EQ(all.at(u"OutletPositionSalesmanS01ZCC"_qs), (Rows{{u"T1"_qs, 1}}));
        EXPECT_TRUE(cc::test::countersMatchTheirRows(db));
    }));
}

// The row, the visit order and the counters have to be written together or not at all. One counter
// table is made unusable beforehand, and the test then looks for traces of the refused add in each
// of the three.
TEST_F(ExtrasServer, ACounterThatCannotMoveRefusesTheDivisionRowWrite)
{
    ASSERT_NO_FATAL_FAILURE(startServing());
    seedGeography();
    // S02's counter table lacks its total: no count can be moved there.
    ASSERT_NO_FATAL_FAILURE(seed({QStringLiteral("Create Table OutletPositionSalesmanS02ZCC (KeyCode Text(20))")}));
    MultiCycle toS02;
    toS02.salesman = QStringLiteral("S02");
    EXPECT_TRUE(ask(addMultiCycle(toS02)).startsWith(QStringLiteral("@@ERRORAddMultiCycle@@")));
    cc::test::TestClient c = client();
    EXPECT_EQ(divisionRows(c, u"C001"_qs), QStringList()) << "no row stored";
    ASSERT_NO_FATAL_FAILURE(inspect([](cc::engine::Database &db) {
        EXPECT_EQ(visitOrder(db, u"SR1"_qs), QStringList());
        // The malformed table has no total to read, so it is dropped before counters() goes
        // through the counter tables.
        db.execute(QStringLiteral("Drop Table OutletPositionSalesmanS02ZCC"));
        // Covers the counters that could have been moved, such as those of SR1: none may keep a
        // count from the refused add.
        for (const auto &[table, rows] : counters(db))
            EXPECT_TRUE(rows.empty()) << table.toStdString() << " counts a row that was not stored";
    }));
}

// Division rows need no outlet type, sub-route or salesman: such a row is
// added, moved and removed, and a customer whose type is taken away passes the
// blank on to its division rows of that type. A blank type stands in no counter.
TEST_F(ExtrasServer, RowsWithoutAnOutletTypeAndATypeTakenAwayAreStored)
{
    using cc::master::customers::test::CustomerFields;
    ASSERT_NO_FATAL_FAILURE(startServing());
    seedGeography();
    MultiCycle bare;
    bare.outletType.clear();
    bare.subRoute.clear();
    bare.salesman.clear();
    // A division row of C002 with the default type T1, stored before the customer itself is saved.
    MultiCycle typed;
    typed.code = QStringLiteral("C002");
    CustomerFields general; // C002 under SR1 and S01, T1, new
    general.code = QStringLiteral("C002");
    general.outletType = QStringLiteral("T1");
    // Copied before the type is cleared, so apart from the type the customer stays the same, and
    // the previous values name the place where the first save put it.
    CustomerFields untyped = general;
    untyped.outletType.clear();
    untyped.previousOutletType = QStringLiteral("T1");
    untyped.previousSubRoute = QStringLiteral("SR1");
    untyped.previousSalesman = QStringLiteral("S01");
    // The order matters: the first three steps take one untyped row of C001 from add to removal,
    // and the last three need C002's row in place before its customer changes type.
    const struct {
        const char *what;
        QString request;
        QString reply;
    } steps[] = {
        {"a row with every place blank", addMultiCycle(bare), QStringLiteral("@@AddMultiCycle-Accepted@@")},
        {"moved to SR2 and S02", updateMultiDivisionCycle(u"C001"_qs, u"D01"_qs, u"SR2"_qs, u"S02"_qs, u""_qs),
         QStringLiteral("@@UpdateMultiDivisionCycle-Accepted@@")},
        {"removed", removeMultiDivision(u"C001"_qs, u"D01"_qs, u"SR2"_qs), QStringLiteral("@@RemoveMultiDivisionIsDone@@")},
        {"a row of T1", addMultiCycle(typed), QStringLiteral("@@AddMultiCycle-Accepted@@")},
        {"its customer of T1", addCustomers(general), QStringLiteral("@@ADDCUSTOMERSDONE@@ 1")},
        {"its customer's T1 taken away", addCustomers(untyped), QStringLiteral("@@ADDCUSTOMERSDONE@@ 1")},
    };
    for (const auto &step : steps)
        EXPECT_EQ(ask(step.request), step.reply) << step.what;

    cc::test::TestClient c = client();
    EXPECT_EQ(divisionRows(c, u"C001"_qs), QStringList());
    const QStringList rows = divisionRows(c, u"C002"_qs);
    ASSERT_EQ(rows.size(), 1);
    // A blank column trims to an empty text, which Qt treats as equal to a null QString.
    EXPECT_EQ(field(rows[0], 871, 20), QString()) << "the row of T1 took the customer's blank";
    ASSERT_NO_FATAL_FAILURE(inspect([](cc::engine::Database &db) {
        EXPECT_EQ(visitOrder(db, u"SR2"_qs), QStringList());
        // A blank type must not become a key of its own, not even with a count of 0.
        for (const auto &[table, keys] : counters(db))
            EXPECT_EQ(keys.count(QString()), 0u) << table.toStdString() << " has a row for a blank type";
        EXPECT_TRUE(cc::test::countersMatchTheirRows(db)) << "the row of T1 left T1's counters with its type";
    }));
}

// A customer's type change goes over to its division rows of the old type,
// and each such row's counters go with it: taken away, given and changed, the
// counters count the rows after every step, the removal of the row takes
// what it counts off, and its salesman, whom only the row named, may go.
struct TypeChange {
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    // An empty text in from or to means no outlet type.
    const char *from;
    const char *to;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TypeChange. Without it a failure would print the raw bytes of the struct.
void PrintTo(const TypeChange &change, std::ostream *out)
{
    *out << change.name;
}

class RowTypeOfItsCustomer : public ExtrasServer, public testing::WithParamInterface<TypeChange> {};

TEST_P(RowTypeOfItsCustomer, MovesTheRowsCountersAndLetsItsSalesmanGo)
{
    using cc::master::customers::test::CustomerFields;
    using cc::master::test::deleteManPower;
    const TypeChange change = GetParam();
    ASSERT_NO_FATAL_FAILURE(startServing());
    ASSERT_NO_FATAL_FAILURE(seedOutletPlaces({QStringLiteral("T1"), QStringLiteral("T2")}));
    // Row and customer are kept in different places on purpose: what moves in the counters of SR1
    // and S02 can come from the row alone.
    MultiCycle row; // under SR1 and S02, where the customer is not
    row.code = QStringLiteral("C009");
    row.outletType = QLatin1String(change.from);
    row.salesman = QStringLiteral("S02");
    CustomerFields customer; // new, under SR2 and S01
    customer.code = QStringLiteral("C009");
    customer.subRoute = QStringLiteral("SR2");
    customer.outletType = QLatin1String(change.from);
    // The previous values repeat what the customer was saved with, so the request is a change of
    // type and nothing else.
    CustomerFields changed = customer;
    changed.outletType = QLatin1String(change.to);
    changed.previousOutletType = customer.outletType;
    changed.previousSubRoute = customer.subRoute;
    changed.previousSalesman = customer.salesman;
    const struct {
        const char *what;
        QString request;
        QString reply;
        // Marks the step after which the row itself is read back; the other steps leave it at
        // false.
        bool typeChanged = false;
    } steps[] = {
        {"its division row is added", addMultiCycle(row), QStringLiteral("@@AddMultiCycle-Accepted@@")},
        {"the customer is saved", addCustomers(customer), QStringLiteral("@@ADDCUSTOMERSDONE@@ 1")},
        {"the customer's type changes", addCustomers(changed), QStringLiteral("@@ADDCUSTOMERSDONE@@ 1"), true},
        {"the row is removed", removeMultiDivision(u"C009"_qs, u"D01"_qs, u"SR1"_qs),
         QStringLiteral("@@RemoveMultiDivisionIsDone@@")},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_EQ(ask(step.request), step.reply);
        if (step.typeChanged) {
            cc::test::TestClient c = client();
            const QStringList rows = divisionRows(c, u"C009"_qs);
            ASSERT_EQ(rows.size(), 1);
            EXPECT_EQ(field(rows[0], 871, 20), QLatin1String(change.to)) << "the row took its customer's type";
        }
        // Recounting after every step catches an error that a later step would cancel out, such as
        // a missed move followed by a missed removal.
        ASSERT_NO_FATAL_FAILURE(expectCountersCountTheirRows(step.what));
    }
    EXPECT_EQ(ask(deleteManPower(QStringLiteral("S02"))), u"@@DELETERECORDMANPOWERis@@ 1"_qs);
}

// S02's counter after add, type change and removal. TakenAway: T1 1, none, none. Given: none, T1
// 1, none. Changed: T1 1, T2 1, none. Saving the customer in between moves nothing there, since it
// belongs to S01.
INSTANTIATE_TEST_SUITE_P(TypeChanges, RowTypeOfItsCustomer,
                         testing::Values(TypeChange{"TakenAway", "T1", ""}, TypeChange{"Given", "", "T1"},
                                         TypeChange{"Changed", "T1", "T2"}),
                         [](const testing::TestParamInfo<TypeChange> &info) { return std::string(info.param.name); });

// A division row saved again with another type, or none, leaves the counters
// of the type it had for those of the type it has.
TEST_F(ExtrasServer, ARowSavedAgainWithAnotherTypeTakesItsCountersAlong)
{
    using cc::master::test::deleteManPower;
    ASSERT_NO_FATAL_FAILURE(startServing());
    ASSERT_NO_FATAL_FAILURE(seedOutletPlaces({QStringLiteral("T1"), QStringLiteral("T2")}));
    // With stored set, the request names SR1 and S02 as the row's previous place, as an overwrite
    // does; without it the row goes out as new.
    const auto saved = [](const char *type, bool stored) {
        MultiCycle m; // under SR1 and S02
        m.outletType = QLatin1String(type);
        m.salesman = QStringLiteral("S02");
        if (stored) {
            m.previousSubRoute = QStringLiteral("SR1");
            m.previousSalesman = QStringLiteral("S02");
        }
        return addMultiCycle(m);
    };
    const QString accepted = QStringLiteral("@@AddMultiCycle-Accepted@@");
    // S02's counter should go T1 1, T2 1, none, T1 1, none. The blank step in the middle tests
    // both directions, leaving a type for none and coming back from none.
    ASSERT_NO_FATAL_FAILURE(askEachAndRecount({
        {"a row of T1", saved("T1", false), accepted},
        {"saved again as T2", saved("T2", true), accepted},
        {"saved again without a type", saved("", true), accepted},
        {"saved again as T1", saved("T1", true), accepted},
        {"removed", removeMultiDivision(u"C001"_qs, u"D01"_qs, u"SR1"_qs),
         QStringLiteral("@@RemoveMultiDivisionIsDone@@")},
    }));
    EXPECT_EQ(ask(deleteManPower(QStringLiteral("S02"))), u"@@DELETERECORDMANPOWERis@@ 1"_qs);
}

// A division row moves its counters from where it is stored, not from the
// previous place its request names: an add sent again as new (a client's
// retry) or naming a place the row never had counts the row once all the same.
TEST_F(ExtrasServer, ARowSavedAgainCountsFromWhereItIsStored)
{
    using cc::master::test::deleteManPower;
    ASSERT_NO_FATAL_FAILURE(startServing());
    ASSERT_NO_FATAL_FAILURE(seedOutletPlaces({QStringLiteral("T1")}));
    MultiCycle row; // under SR1 and S02, new
    row.salesman = QStringLiteral("S02");
    // Only the sub-route really changes. Trusting the named S01 would take a count off a salesman
    // who never had the row and give S02 a second one, so S02 would show 2 instead of 1.
    MultiCycle elsewhere = row; // to SR2, naming S01 as its salesman before
    elsewhere.subRoute = QStringLiteral("SR2");
    elsewhere.previousSubRoute = QStringLiteral("SR1");
    elsewhere.previousSalesman = QStringLiteral("S01");
    const QString accepted = QStringLiteral("@@AddMultiCycle-Accepted@@");
    // The repeated add must leave SR1 and S02 at 1; counted as a new row, they would show 2. The
    // move then brings SR1 to none and SR2 to 1.
    ASSERT_NO_FATAL_FAILURE(askEachAndRecount({
        {"a row of T1", addMultiCycle(row), accepted},
        {"the same add again", addMultiCycle(row), accepted},
        {"moved, naming a salesman it never had", addMultiCycle(elsewhere), accepted},
        {"removed", removeMultiDivision(u"C001"_qs, u"D01"_qs, u"SR2"_qs),
         QStringLiteral("@@RemoveMultiDivisionIsDone@@")},
    }));
    EXPECT_EQ(ask(deleteManPower(QStringLiteral("S02"))), u"@@DELETERECORDMANPOWERis@@ 1"_qs);
}

} // namespace division_rows_server_test
