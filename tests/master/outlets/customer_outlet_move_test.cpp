// The open-outlet counters as customers are saved, moved and deleted, on a
// real encrypted database, and what the moves log of an outlet-type table
// they cannot read.
#include "master/outlets/OutletCountersFixture.h"

#include "master/outlets/CustomerOutletMove.h"
#include "master/outlets/OutletPositionCounters.h"

namespace customer_outlet_move_test {

using namespace cc::master::outlets;
using cc::master::outlets::test::Counters;
using cc::master::outlets::test::OutletCountersTest;

namespace {

// Runs customer saves, moves and deletes on the fixture's database and compares the counter tables
// that result with the full state expected. A test describes a move as an old and a new position
// and passes it to MoveCustomerOutletPositions; one test also steps single counters through
// UpdateOutletPosition. Both are read back through counters(), which maps a table name to that
// table's rows by key. Tables that exist without rows are part of that map, so the expectations
// have to name them too. The last test catches Qt warnings in a shared list instead.
const OutletPosition kAtS1{QStringLiteral("SR1"), QStringLiteral("S1"), QStringLiteral("T1")};

// The nine tables of customer SR1 / S1 with one count each under `key`.
Counters nineTablesOf(const QString &salesman, const QString &level1, const QString &level2, const QString &key)
{
    Counters expected;
    // These six do not depend on the salesman passed in: the five geography tables follow from
    // SR1, and the executive table is shared by S1 and S2. The three set below them vary with the
    // arguments.
    for (const char *table : {"OutletPositionSubRouteSR1ZCC", "OutletPositionRouteR1ZCC",
                              "OutletPositionStockPointP1ZCC", "OutletPositionDepoD1ZCC", "OutletPositionAreaA1ZCC",
                              "OutletPositionLevelExecutiveZCC"})
        expected[QLatin1String(table)][key] = 1;
    expected[QStringLiteral("OutletPositionSalesman") + salesman + QStringLiteral("ZCC")][key] = 1;
    expected[QStringLiteral("OutletPositionLevel1") + level1 + QStringLiteral("ZCC")][key] = 1;
    expected[QStringLiteral("OutletPositionLevel2") + level2 + QStringLiteral("ZCC")][key] = 1;
    return expected;
}

OutletMove firstSave(const QString &customer, const OutletPosition &at)
{
    // The mark stands in the salesman field of the old position and says that there is no earlier
    // place to take a count off, so the move only adds.
    return {true, customer, {QString(), kNewCustomerMark.toString(), QString()}, at};
}

// A namespace-level list, because a Qt message handler is a plain function pointer and cannot
// capture a local one.
QStringList gWarnings;

void keepWarning(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    // Messages of other types are dropped while this handler is installed; nothing is passed on to
    // the handler before it.
    if (type == QtWarningMsg)
        gWarnings << text;
}

} // namespace

TEST_F(OutletCountersTest, AFirstSaveAddsToEveryTableOfItsPositionOnly)
{
    ASSERT_NO_THROW(MoveCustomerOutletPositions(*db, firstSave(QStringLiteral("C1"), kAtS1)));
    // Whole maps are compared, so a tenth table or a stray key fails here as well as a wrong
    // count.
    EXPECT_EQ(counters(), nineTablesOf(QStringLiteral("S1"), QStringLiteral("L1"), QStringLiteral("L2"),
                                       QStringLiteral("T1")));

    // A second customer at the same place counts 2 everywhere.
    ASSERT_NO_THROW(MoveCustomerOutletPositions(*db, firstSave(QStringLiteral("C2"), kAtS1)));
    for (const auto &[table, rows] : counters())
        EXPECT_EQ(rows, (std::map<QString, double>{{QStringLiteral("T1"), 2}})) << table.toStdString();
}

TEST_F(OutletCountersTest, AnUnchangedSaveMovesNothingAndADeleteTakesEverythingOff)
{
    ASSERT_NO_THROW(MoveCustomerOutletPositions(*db, firstSave(QStringLiteral("C1"), kAtS1)));
    const Counters before = counters();
    // Blanks around the values do not make a change.
    const OutletPosition padded{QStringLiteral("SR1  "), QStringLiteral(" S1"), QStringLiteral("T1 ")};
    // The old position is kAtS1 and the new one differs from it in blanks alone, at the end of SR1
    // and T1 and in front of S1.
    ASSERT_NO_THROW(MoveCustomerOutletPositions(*db, {true, QStringLiteral("C1"), kAtS1, padded}));
    EXPECT_EQ(counters(), before);

    // A leading false makes this a delete: the old position gives the counts to take off, and the
    // new one stays empty. Each count goes from 1 to 0.
    ASSERT_NO_THROW(MoveCustomerOutletPositions(*db, {false, QStringLiteral("C1"), kAtS1, {}}));
    for (const auto &[table, rows] : counters())
        EXPECT_TRUE(rows.empty()) << table.toStdString(); // rows at 0 are removed, tables stay
    EXPECT_EQ(counters().size(), 9u);
}

TEST_F(OutletCountersTest, AChangeOfSalesmanMovesOnlyTheSalesForceCounters)
{
    ASSERT_NO_THROW(MoveCustomerOutletPositions(*db, firstSave(QStringLiteral("C1"), kAtS1)));
    const OutletPosition atS2{QStringLiteral("SR1"), QStringLiteral("S2"), QStringLiteral("T1")};
    ASSERT_NO_THROW(MoveCustomerOutletPositions(*db, {true, QStringLiteral("C1"), kAtS1, atS2}));

    // S2 stands under M1 and M2 where S1 stands under L1 and L2, so three tables gain a row and
    // three lose theirs. The other six must still hold exactly 1.
    Counters expected = nineTablesOf(QStringLiteral("S2"), QStringLiteral("M1"), QStringLiteral("M2"),
                                     QStringLiteral("T1"));
    // The tables S1 left still exist, so they are expected as entries without rows; leaving them
    // out would make the maps differ.
    for (const char *left : {"OutletPositionSalesmanS1ZCC", "OutletPositionLevel1L1ZCC", "OutletPositionLevel2L2ZCC"})
        expected[QLatin1String(left)] = {};
    EXPECT_EQ(counters(), expected);
}

TEST_F(OutletCountersTest, AChangeOfOutletTypeMovesEveryCounterAndTheDivisionRowsOfTheOldType)
{
    // Division rows under S3 (outside the hierarchy, under no sub-route), each
    // counted there as its own save counted it.
    const struct {
        const char *code;
        const char *division;
        const char *type;
    } divisionRows[] = {{"C1", "DIV1", "T1"}, {"C1", "DIV2", "T2"}, {"C1", "DIV3", "T1"}, {"C9", "DIV1", "T1"}};
    for (const auto &row : divisionRows) {
        exec(QStringLiteral("Insert into ServerMasterCustomerMultiCreditLimitETCZCC (Code, GroupCode, OutletType, "
                            "HandleBySalesman) values (?, ?, ?, 'S3')"),
             {QLatin1String(row.code), QLatin1String(row.division), QLatin1String(row.type)});
        // The sub-route is empty and S3 has no place in the hierarchy, so each of these rows
        // counts in the salesman table of S3 alone. After the loop that table holds T1 at 3 and T2
        // at 1.
        OutletMove added = firstSave(QLatin1String(row.code), {QString(), QStringLiteral("S3"), QLatin1String(row.type)});
        added.divisionRow = true;
        ASSERT_NO_THROW(MoveCustomerOutletPositions(*db, added));
    }
    ASSERT_NO_THROW(MoveCustomerOutletPositions(*db, firstSave(QStringLiteral("C1"), kAtS1)));
    const OutletPosition asT2{QStringLiteral("SR1"), QStringLiteral("S1"), QStringLiteral("T2")};
    ASSERT_NO_THROW(MoveCustomerOutletPositions(*db, {true, QStringLiteral("C1"), kAtS1, asT2}));

    // The rows of T1 took T2 and their counts with them; C9's row kept both.
    Counters expected = nineTablesOf(QStringLiteral("S1"), QStringLiteral("L1"), QStringLiteral("L2"),
                                     QStringLiteral("T2"));
    // Two of the three T1 counts belong to C1, in DIV1 and DIV3, and move over: T1 goes from 3 to
    // 1 and T2 from 1 to 3.
    expected[QStringLiteral("OutletPositionSalesmanS3ZCC")] = {{QStringLiteral("T1"), 1}, {QStringLiteral("T2"), 3}};
    EXPECT_EQ(counters(), expected);
    std::map<QString, QString> types;
    const auto rows = db->openRecordset(
        QStringLiteral("Select Code, GroupCode, OutletType from ServerMasterCustomerMultiCreditLimitETCZCC"),
        cc::engine::RecordsetType::Snapshot);
    for (; !rows->eof(); rows->moveNext())
        types[rows->value(0).toString() + u'/' + rows->value(1).toString()] = rows->value(2).toString();
    rows->close();
    // The stored rows are checked as well as the counters, since the move has to retype both
    // together. C1/DIV2 had T2 from the start.
    EXPECT_EQ(types, (std::map<QString, QString>{{QStringLiteral("C1/DIV1"), QStringLiteral("T2")},
                                                 {QStringLiteral("C1/DIV2"), QStringLiteral("T2")},
                                                 {QStringLiteral("C1/DIV3"), QStringLiteral("T2")},
                                                 {QStringLiteral("C9/DIV1"), QStringLiteral("T1")}}));
}

TEST_F(OutletCountersTest, TheHierarchyTablesFollowTheStampAndTheGeographyAnExistingSubRoute)
{
    struct Case {
        const char *name;
        OutletPosition at;
        // Listed in the order in which counters() yields its tables, because whole vectors are
        // compared: Level2 comes before LevelExecutive, and that before Salesman.
        std::vector<QString> tables;
    };
    // All cases use SR9, which is not a stored sub-route, so no geography table may appear and the
    // salesman alone decides the result.
    const std::vector<Case> cases{
        {"salesman without a place, unknown sub-route",
         {QStringLiteral("SR9"), QStringLiteral("S3"), QStringLiteral("T1")},
         {QStringLiteral("OutletPositionSalesmanS3ZCC")}},
        {"salesman unknown",
         {QStringLiteral("SR9"), QStringLiteral("S9"), QStringLiteral("T1")},
         {QStringLiteral("OutletPositionSalesmanS9ZCC")}},
        {"only a level-2 tag",
         {QStringLiteral("SR9"), QStringLiteral("S4"), QStringLiteral("T1")},
         {QStringLiteral("OutletPositionLevel2N2ZCC"), QStringLiteral("OutletPositionLevelExecutiveZCC"),
          QStringLiteral("OutletPositionSalesmanS4ZCC")}},
        {"blank salesman: prefix and suffix alone",
         {QStringLiteral("SR9"), QString(), QStringLiteral("T1")},
         {QStringLiteral("OutletPositionSalesmanZCC")}},
        {"a code that cannot stand in a table name counts under no table",
         {QStringLiteral("SR9"), QStringLiteral("S'1"), QStringLiteral("T1")},
         {}},
    };
    int file = 0;
    for (const Case &c : cases) {
        // Each case gets a database file of its own, case1.db onwards; tables left by an earlier
        // case would otherwise show up in the list of the next.
        seed(QStringLiteral("case%1.db").arg(++file));
        ASSERT_NO_THROW(MoveCustomerOutletPositions(*db, firstSave(QStringLiteral("C1"), c.at))) << c.name;
        std::vector<QString> tables;
        for (const auto &[table, rows] : counters()) {
            tables.push_back(table);
            EXPECT_EQ(rows.size(), 1u) << c.name;
        }
        // For the last case the loop above finds no table, and the empty list is what is expected.
        EXPECT_EQ(tables, c.tables) << c.name;
    }
}

TEST_F(OutletCountersTest, TheCleanUpDropsForeignKeysButNeverRunsOnAnUnreadableOutletTypeList)
{
    const OutletCounter salesman{cc::schema::OutletLevel::Salesman, QStringLiteral("S1")};
    const std::vector<QString> types{QStringLiteral("T1"), QStringLiteral("T2")};
    cc::engine::writeStep(QStringLiteral("t"), [&] {
        // With std::nullopt for the list of types no clean-up runs, so X1 can be stored beside T1
        // although it is no outlet type.
        UpdateOutletPosition(*db, salesman, QStringLiteral("T1"), CounterStep::Add, std::nullopt);
        UpdateOutletPosition(*db, salesman, QStringLiteral("X1"), CounterStep::Add, std::nullopt);
    });
    EXPECT_EQ(counters()[QStringLiteral("OutletPositionSalesmanS1ZCC")].size(), 2u);

    // A key that is no outlet type does not survive a pass; one that differs
    // from a type only in letter case is that type's row, as the engine finds it.
    cc::engine::writeStep(QStringLiteral("t"), [&] {
        // Passing the list turns the clean-up on: X1 goes, T1 stays, and the new row keeps the
        // spelling t2.
        UpdateOutletPosition(*db, salesman, QStringLiteral("t2"), CounterStep::Add, types);
    });
    EXPECT_EQ(counters()[QStringLiteral("OutletPositionSalesmanS1ZCC")],
              (std::map<QString, double>{{QStringLiteral("T1"), 1}, {QStringLiteral("t2"), 1}}));
    cc::engine::writeStep(QStringLiteral("t"), [&] {
        // T2 finds the row stored as t2 and takes it from 1 to 0, which removes it. The last
        // expectation of this test relies on that, as it lists no such row.
        UpdateOutletPosition(*db, salesman, QStringLiteral("T2"), CounterStep::TakeOff, types);
    });

    // A decrement of a key without a row stores nothing but makes the table.
    const OutletCounter route{cc::schema::OutletLevel::Route, QStringLiteral("R7")};
    cc::engine::writeStep(QStringLiteral("t"), [&] {
        UpdateOutletPosition(*db, route, QStringLiteral("T1"), CounterStep::TakeOff, types);
    });
    // at() throws if the table was not made, where operator[] would quietly give an empty entry
    // and hide it.
    EXPECT_TRUE(counters().at(QStringLiteral("OutletPositionRouteR7ZCC")).empty());

    // With the outlet-type table gone, a whole move keeps every counter it does not touch.
    exec(QStringLiteral("Insert into OutletPositionSalesmanS1ZCC (KeyCode, TotalOpenOutlets) values ('X1', 4)"));
    exec(QStringLiteral("Drop table ServerMasterOutletTypeZCC"));
    ASSERT_NO_THROW(MoveCustomerOutletPositions(*db, firstSave(QStringLiteral("C1"), kAtS1)));
    // T1 had 1 left from the first step and the save adds 1, giving 2. X1 keeps its 4 because a
    // list that cannot be had is not taken for an empty one.
    EXPECT_EQ(counters()[QStringLiteral("OutletPositionSalesmanS1ZCC")],
              (std::map<QString, double>{{QStringLiteral("T1"), 2}, {QStringLiteral("X1"), 4}}));
}

TEST_F(OutletCountersTest, AnEmptyOutletTypeTableLeavesNoRowInTheTablesUpdated)
{
    // The table is still there and readable, so this is a valid list of no types: each key is
    // foreign to it, even the T1 that the save has just added.
    exec(QStringLiteral("Delete from ServerMasterOutletTypeZCC"));
    ASSERT_NO_THROW(MoveCustomerOutletPositions(*db, firstSave(QStringLiteral("C1"), kAtS1)));
    const Counters after = counters();
    EXPECT_EQ(after.size(), 9u);
    for (const auto &[table, rows] : after)
        EXPECT_TRUE(rows.empty()) << table.toStdString();
}

// A file without the outlet-type table is a new one: its saves report
// nothing. A table that is there but cannot be read is reported at the first
// save that meets it, not at every one, and again after it was found readable
// or missing in between.
TEST_F(OutletCountersTest, OnlyAnUnreadableOutletTypeTableIsReportedAndNotAtEverySave)
{
    const QString unreadable = QStringLiteral("Create table ServerMasterOutletTypeZCC (Code Text(20))");
    const QString missing = QStringLiteral("Drop table ServerMasterOutletTypeZCC");
    // The steps share one database and must run in this order: the unreadable table can only be
    // created after the drop before it, and the second drop is what lets the last step report
    // again.
    const struct {
        const char *name;
        QString change; // before the saves
        int saves;
        int reports;
    } steps[] = {
        {"the types read", {}, 2, 0},
        {"no table, as in a new file", missing, 3, 0},
        {"a table without its Description column", unreadable, 3, 1},
        {"no table again", missing, 1, 0},
        {"unreadable again", unreadable, 2, 1},
    };
    // Counts on across the steps, so each save is the first one of a new customer code and really
    // moves counters.
    int customer = 0;
    for (const auto &step : steps) {
        if (!step.change.isEmpty())
            exec(step.change);
        // Cleared for each step, so that a report from an earlier one is not counted again.
        gWarnings.clear();
        const QtMessageHandler before = qInstallMessageHandler(keepWarning);
        for (int i = 0; i < step.saves; ++i)
            MoveCustomerOutletPositions(*db, firstSave(QStringLiteral("C%1").arg(++customer), kAtS1));
        // Put back before the check, so that the handler covers the saves alone.
        qInstallMessageHandler(before);
        // Only warnings with this text count; the others are shown if the check fails.
        EXPECT_EQ(gWarnings.filter(QStringLiteral("the outlet types could not be read")).size(), step.reports)
            << step.name << ": " << gWarnings.join(u'\n').toStdString();
    }
}

} // namespace customer_outlet_move_test
