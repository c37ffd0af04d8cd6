// The start-up sequence on a current database written by an older version:
// every table in its older shape is brought to its declared layout with its
// start values, a second start changes nothing, and the data-version gate ends
// the sequence.
#include "support/SchemaDbSupport.h"
#include "schema/Layouts.h"
#include "schema/UpgradeSequenceRunner.h"
#include "support/AwaitTask.h"

namespace start_up_upgrades_test {

using namespace cc::schema;
using namespace cc::schema::test;
using Db = cc::engine::Database;

namespace {

using StartUpUpgrades = cc::engine::test::DbTest;

// named("PendingOrder") must give PendingOrderZDU, because the SQL texts below write the full
// table names out. A different kSuffix would need those texts changed as well.
QString named(const char *base)
{
    return QLatin1String(base) + kSuffix;
}

// The definition a table would have if it were made new from its layout. Set beside stored(),
// which reads the definition back from the database, it shows whether an upgraded table can be
// told from a newly created one.
QString declared(const TableLayout &layout)
{
    return definitionText(tableDefOf(layout, tableName(layout, kSuffix)));
}

QString stored(Db &db, const TableLayout &layout)
{
    return definitionText(db.tableDef(tableName(layout, kSuffix)));
}

// Every start in these tests gets the same fixed suffix, date and period, so a difference between
// a first and a second start can come only from what the database holds.
UpgradeContext context()
{
    UpgradeContext c;
    c.dataSuffix = kSuffix;
    c.workingDate = QDate(2024, 3, 5);
    c.periodCode = QStringLiteral("20240301");
    return c;
}

// These are the last five columns of the customer layout, in its order. Adding them at the end of
// the old table therefore brings back the declared column order, which the comparison of
// definitions requires.
const QStringList kCustomerAdded{QStringLiteral("GroupCode"), QStringLiteral("Division"), QStringLiteral("UserID"),
                                 QStringLiteral("StatusCust"), QStringLiteral("LastUpdate")};
// The customer and multi-credit tables both end in these three columns.
const QStringList kHoldColumns{QStringLiteral("UserID"), QStringLiteral("StatusCust"), QStringLiteral("LastUpdate")};

// Builds the customer, multi-credit and man-power tables in their older shape, each with rows so
// that start values can be seen. The flag decides how the sequence ends: with OutletType present
// it runs through, without it the data-version gate stops it.
void oldCustomerTables(Db &db, bool multiCreditHasOutletType)
{
    db.appendTableDef(olderShape(customerLayout(), named("ServerMasterCustomer"), kCustomerAdded));
    db.execute(QStringLiteral("INSERT INTO ServerMasterCustomerZDU (Code, Name) VALUES ('C1', 'One')"));
    db.execute(QStringLiteral("INSERT INTO ServerMasterCustomerZDU (Code, Name) VALUES ('C2', 'Two')"));
    // Works on a copy, since OutletType joins the list only in the gate case and the shared
    // constant must keep its three names.
    QStringList multiCreditGone = kHoldColumns;
    if (!multiCreditHasOutletType)
        multiCreditGone << QStringLiteral("OutletType");
    db.appendTableDef(olderShape(customerMultiCreditLayout(), named("ServerMasterCustomerMultiCreditLimitETC"),
                                 multiCreditGone));
    db.execute(QStringLiteral("INSERT INTO ServerMasterCustomerMultiCreditLimitETCZDU (Code, GroupCode) VALUES ('C1', 'D1')"));
    db.appendTableDef(olderShape(manPowerLayout(), named("ServerMasterManPower"),
                                 {QStringLiteral("CanvassVan"), QStringLiteral("PersenAuthorized")}));
    db.execute(QStringLiteral("INSERT INTO ServerMasterManPowerZDU (Code) VALUES ('M1')"));
}

// The pending-order table of an old version: a 12-character NumberTRN and none
// of the later columns and indexes.
void oldPendingOrder(Db &db)
{
    // Together with the fourteen Disc columns added below, these nine names cover the whole tail
    // of the layout after PlanToDelivery, 23 columns in all.
    QStringList later{QStringLiteral("Division"), QStringLiteral("DiscBeforeTaxMethod"),
                      QStringLiteral("InvoiceIncludeBonus"), QStringLiteral("IncrementalMethod"),
                      QStringLiteral("BonusPrice"), QStringLiteral("FixQty"), QStringLiteral("ProtectProgram"),
                      QStringLiteral("RekapStatus"), QStringLiteral("StockLocation")};
    for (int n = 1; n <= 14; ++n)
        later << QStringLiteral("Disc%1").arg(n);
    // Ndex6 and Ndex7 are named separately because their columns, SPDate and DateTRN, stay in the
    // old table; leaving out columns alone would not describe their absence.
    const cc::engine::TableDef shape = olderShape(pendingOrderLayout(), named("PendingOrder"), later,
                                              {QStringLiteral("Ndex6"), QStringLiteral("Ndex7")});
    // The older shape still has the declared 20 characters for NumberTRN, so the definition is
    // copied field by field with that one size lowered to 12. Fields keep their order, and the
    // indexes follow once the fields they name are in place.
    cc::engine::TableDef narrow(shape.name());
    for (cc::engine::FieldDef f : shape.fields()) {
        if (f.name == QLatin1String("NumberTRN"))
            f.size = 12;
        narrow.addField(f);
    }
    for (const cc::engine::IndexDef &i : shape.indexes())
        narrow.addIndex(i);
    db.appendTableDef(narrow);
    // The number is padded to ten digits, so n = 1 gives "T-0000000001", exactly the 12 characters
    // the old column holds. The quantities 1.5, 3 and 4.5 have exact values in a Single column and
    // can be compared as text later.
    for (int n = 1; n <= 3; ++n)
        db.execute(QStringLiteral("INSERT INTO PendingOrderZDU (NumberTRN, ItemCode, OrderQty) VALUES (?, ?, ?)"),
                   {QStringLiteral("T-%1").arg(n, 10, 10, QLatin1Char('0')), QStringLiteral("I%1").arg(n), n * 1.5});
}

void oldGeography(Db &db)
{
    db.appendTableDef(olderShape(geographyLayout(GeographyLevel::Area), named("ServerGeographicArea"),
                                 {QStringLiteral("PotentialCustomer")}));
    db.execute(QStringLiteral("INSERT INTO ServerGeographicAreaZDU (Code) VALUES ('A1')"));
    // A depot table whose marker column is stored in capitals.
    cc::engine::TableDef depot = olderShape(geographyLayout(GeographyLevel::Depo), named("ServerGeographicDepo"),
                                        {QStringLiteral("PotentialCustomer")});
    // Appended last, so this table already has as many columns as the declared layout. An upgrade
    // that missed the capitals and added the column again would show in the field count.
    depot.addField(QStringLiteral("POTENTIALCUSTOMER"), cc::engine::FieldType::Long);
    db.appendTableDef(depot);
    db.execute(QStringLiteral("INSERT INTO ServerGeographicDepoZDU (Code) VALUES ('D1')"));
}

// Tables whose layouts other subsystems declare, in an older shape.
void oldOtherTables(Db &db)
{
    db.execute(QStringLiteral("CREATE TABLE CCUsersFileZDU (UserID Text(20), UserName Text(50))"));
    db.execute(QStringLiteral("INSERT INTO CCUsersFileZDU (UserID) VALUES ('U1')"));
    db.execute(QStringLiteral("CREATE TABLE TaxInvoiceParameterZDU (InvoiceNumberStart Text(20))"));
    // Two rows, though the table is meant to hold one: only so can the test tell filling the first
    // row from filling them all.
    db.execute(QStringLiteral("INSERT INTO TaxInvoiceParameterZDU VALUES ('0001')"));
    db.execute(QStringLiteral("INSERT INTO TaxInvoiceParameterZDU VALUES ('0002')"));
    db.execute(QStringLiteral("CREATE TABLE MasterStatusCheckPricedStockZDU (StatusCheckPricedStock Integer, Note Text(10))"));
    // The rows start at 0 in a column that already exists, so the 1 expected after the upgrade
    // proves that a stored value is replaced, not just that new columns are filled.
    db.execute(QStringLiteral("INSERT INTO MasterStatusCheckPricedStockZDU VALUES (0, 'a')"));
    db.execute(QStringLiteral("INSERT INTO MasterStatusCheckPricedStockZDU VALUES (0, 'b')"));
}

// Each hook only appends its own name to ran, which gives the test the order of the calls. The
// list is captured by reference and must outlive every run that uses the hooks; the name is copied
// into each closure.
UpgradeHooks recordingHooks(QStringList &ran)
{
    UpgradeHooks hooks;
    for (const char *name : {"CheckDatabaseStructures", "EnsureTaxInvoiceParameter", "EnsureConnectionSlots",
                             "RemoveGeneralRowsFromMultiCredit"}) {
        const QString n = QLatin1String(name);
        // The co_return makes the lambda a coroutine, so calling it yields the task the sequence
        // awaits, although nothing in it ever suspends.
        hooks.steps[n] = [&ran, n]() -> QCoro::Task<> {
            ran << n;
            co_return;
        };
    }
    return hooks;
}

// Runs the sequence three times on one database: first over the old tables, then again to show
// that nothing more changes, and last after a customer without hold values has been added.
TEST_F(StartUpUpgrades, OldFileIsBroughtToTheDeclaredLayouts)
{
    auto db = create();
    oldCustomerTables(*db, true);
    oldPendingOrder(*db);
    oldGeography(*db);
    oldOtherTables(*db);
    QStringList ran;
    const UpgradeHooks hooks = recordingHooks(ran);

    const UpgradeReport report = cc::test::awaitTask(runStartUpUpgrades(db, context(), hooks));
    EXPECT_FALSE(report.stopped);
    for (const TableResult &failed : report.failures())
        ADD_FAILURE() << failed.step.toStdString() << " " << failed.detail.toStdString();
    // Has to stand before the later starts: they use the same hooks, and ran keeps growing with
    // each of them.
    EXPECT_EQ(ran, (QStringList{QStringLiteral("CheckDatabaseStructures"), QStringLiteral("EnsureTaxInvoiceParameter"),
                                QStringLiteral("EnsureConnectionSlots"),
                                QStringLiteral("RemoveGeneralRowsFromMultiCredit")}));
    EXPECT_EQ(report.hooksRun, ran);

    // Columns and indexes: exactly what the present creators make.
    for (const TableLayout *layout : {&customerLayout(), &customerMultiCreditLayout(), &manPowerLayout(),
                                      &pendingOrderLayout(), &geographyLayout(GeographyLevel::Area)}) {
        SCOPED_TRACE(layout->baseName);
        // The tables from oldOtherTables are not compared this way, because their old shapes
        // contain columns such as UserName and Note that the declared layouts lack; for them only
        // values are checked.
        EXPECT_EQ(stored(*db, *layout), declared(*layout));
    }

    // Start values of the rows that were there.
    EXPECT_EQ(valuesOf(*db, "ServerMasterCustomer", "GroupCode"), (QStringList{"<null>", "<null>"}));
    // Start values differ by column, not just by type: both GroupCode and Division are
    // 12-character text, yet the first stays null and the second gets "$General$".
    EXPECT_EQ(valuesOf(*db, "ServerMasterCustomer", "Division"), (QStringList{"$General$", "$General$"}));
    EXPECT_EQ(valuesOf(*db, "ServerMasterCustomer", "UserID"), (QStringList{" ", " "}));
    EXPECT_EQ(valuesOf(*db, "ServerMasterCustomer", "StatusCust"), (QStringList{"0", "0"}));
    EXPECT_EQ(valuesOf(*db, "ServerMasterCustomer", "LastUpdate"), (QStringList{"0", "0"}));
    EXPECT_EQ(valuesOf(*db, "ServerMasterCustomerMultiCreditLimitETC", "UserID"), QStringList{" "});
    EXPECT_EQ(valuesOf(*db, "ServerMasterCustomerMultiCreditLimitETC", "StatusCust"), QStringList{"0"});
    EXPECT_EQ(valuesOf(*db, "ServerMasterManPower", "CanvassVan"), QStringList{"<null>"});
    EXPECT_EQ(valuesOf(*db, "ServerMasterManPower", "PersenAuthorized"), QStringList{"0"});
    EXPECT_EQ(valuesOf(*db, "ServerGeographicArea", "PotentialCustomer"), QStringList{"0"});
    EXPECT_EQ(valuesOf(*db, "CCUsersFile", "PersenAuthorized"), QStringList{"0"});
    EXPECT_EQ(valuesOf(*db, "MasterStatusCheckPricedStock", "StatusCheckPricedStock"), (QStringList{"1", "1"}));
    EXPECT_EQ(valuesOf(*db, "MasterStatusCheckPricedStock", "StatusCheckByWareHouse"), (QStringList{"1", "1"}));
    EXPECT_EQ(valuesOf(*db, "MasterStatusCheckPricedStock", "MinCredit"), (QStringList{"500000", "500000"}));

    // The one-row table: only the first row gets values.
    for (const char *column : {"DiscountBeforeTaxMethod", "InvoiceIncludeBonus", "CNNumberUsed", "IncrementalMethod",
                               "ProtectProgramMaster"})
        EXPECT_EQ(valuesOf(*db, "TaxInvoiceParameter", column), (QStringList{"0", "<null>"})) << column;
    // The second row keeps null here as well, so the number range is given to the first row only.
    EXPECT_EQ(valuesOf(*db, "TaxInvoiceParameter", "CNNumberStart"), (QStringList{"000000000", "<null>"}));
    EXPECT_EQ(valuesOf(*db, "TaxInvoiceParameter", "CNNumberEnd"), (QStringList{"999999999", "<null>"}));

    // A marker stored in capitals counts: the depot table is left as it was.
    EXPECT_EQ(db->tableDef(named("ServerGeographicDepo")).fields().last().name, QLatin1String("POTENTIALCUSTOMER"));
    EXPECT_EQ(db->tableDef(named("ServerGeographicDepo")).fields().size(),
              geographyLayout(GeographyLevel::Depo).columns.size());
    // The look-up by the declared spelling finds the column in capitals, and its value is still
    // null. The area table's row got 0, so this shows that no start value was written to the depot
    // table.
    EXPECT_EQ(valuesOf(*db, "ServerGeographicDepo", "PotentialCustomer"), QStringList{"<null>"});

    // The pending orders: rebuilt with the 20-character key, every row kept with
    // the start values of the columns added before the rebuild, no twin left.
    EXPECT_EQ(db->tableDef(named("PendingOrder")).field(QStringLiteral("NumberTRN"))->size, 20);
    EXPECT_EQ(valuesOf(*db, "PendingOrder", "NumberTRN"),
              (QStringList{"T-0000000001", "T-0000000002", "T-0000000003"}));
    // The quantities show that the rebuild carries over the other columns too, with each value
    // still in its own row.
    EXPECT_EQ(valuesOf(*db, "PendingOrder", "OrderQty"), (QStringList{"1.5", "3", "4.5"}));
    EXPECT_EQ(valuesOf(*db, "PendingOrder", "Division"), (QStringList{"$General$", "$General$", "$General$"}));
    for (const char *column : {"Disc1", "Disc14", "DiscBeforeTaxMethod", "BonusPrice", "FixQty", "RekapStatus"})
        EXPECT_EQ(valuesOf(*db, "PendingOrder", column), (QStringList{"0", "0", "0"})) << column;
    EXPECT_EQ(valuesOf(*db, "PendingOrder", "StockLocation"), (QStringList{" ", " ", " "}));
    EXPECT_FALSE(db->tableExists(named("tmpPendingOrder")));

    // A second start changes nothing.
    const QString before = snapshot(*db);
    const UpgradeReport again = cc::test::awaitTask(runStartUpUpgrades(db, context(), hooks));
    EXPECT_TRUE(again.failures().empty());
    EXPECT_EQ(snapshot(*db), before);
    // ClearNullHoldColumns is left out of this rule because it has work at any start where rows
    // lack hold values, as the third run shows. That it altered nothing this time is covered by
    // the equal snapshots.
    for (const TableResult &t : again.tables) {
        if (t.step != QLatin1String("ClearNullHoldColumns")) {
            EXPECT_NE(t.outcome, TableOutcome::Upgraded) << t.step.toStdString();
        }
    }

    // A customer stored later without hold values gets them at the next start;
    // a status it holds is kept.
    db->execute(QStringLiteral("INSERT INTO ServerMasterCustomerZDU (Code, StatusCust) VALUES ('C3', 5)"));
    // Only the stored values matter for this run, so its report is dropped. C3 came in with status
    // 5 but no user or date: the two nulls are filled, and the 5 must not be reset to 0.
    cc::test::awaitTask(runStartUpUpgrades(db, context(), hooks));
    EXPECT_EQ(valuesOf(*db, "ServerMasterCustomer", "UserID"), (QStringList{" ", " ", " "}));
    EXPECT_EQ(valuesOf(*db, "ServerMasterCustomer", "StatusCust"), (QStringList{"0", "0", "5"}));
    EXPECT_EQ(valuesOf(*db, "ServerMasterCustomer", "LastUpdate"), (QStringList{"0", "0", "0"}));
}

// The missing OutletType marks data the sequence will not go on with. The checks place the gate:
// the customer upgrade and CheckDatabaseStructures come before it, the man-power upgrade and
// RemoveGeneralRowsFromMultiCredit after it.
TEST_F(StartUpUpgrades, MultiCreditTableWithoutOutletTypeEndsTheStart)
{
    auto db = create();
    oldCustomerTables(*db, false);
    QStringList ran;
    // The hooks are a temporary, which lives until the whole expression ends and so until
    // awaitTask has returned.
    const UpgradeReport report = cc::test::awaitTask(runStartUpUpgrades(db, context(), recordingHooks(ran)));

    EXPECT_TRUE(report.stopped);
    EXPECT_EQ(report.gateMessage, QLatin1String("You have run earlier version. Please contact vendor to continue."));
    // back() needs at least one entry, hence the ASSERT. The gate must be the last entry, which
    // shows that no table step was recorded after it.
    ASSERT_FALSE(report.tables.empty());
    EXPECT_EQ(report.tables.back().outcome, TableOutcome::GateTripped);
    // The upgrades before the gate have run; none after it.
    EXPECT_EQ(stored(*db, customerLayout()), declared(customerLayout()));
    EXPECT_FALSE(db->tableDef(named("ServerMasterManPower")).hasField(QStringLiteral("CanvassVan")));
    EXPECT_FALSE(ran.contains(QStringLiteral("RemoveGeneralRowsFromMultiCredit")));
    EXPECT_TRUE(ran.contains(QStringLiteral("CheckDatabaseStructures")));
}

// The upgrades only change tables that exist. On an empty database each recorded step reports
// Missing and no table is made, while without a database the report stays empty. Neither case
// counts as stopped.
TEST_F(StartUpUpgrades, NewFileOrNoFileChangesNothing)
{
    auto db = create();
    const UpgradeReport report = cc::test::awaitTask(runStartUpUpgrades(db, context()));
    EXPECT_FALSE(report.stopped);
    EXPECT_TRUE(db->tableNames().isEmpty());
    for (const TableResult &t : report.tables)
        EXPECT_EQ(t.outcome, TableOutcome::Missing) << t.step.toStdString();

    const UpgradeReport none = cc::test::awaitTask(runStartUpUpgrades(nullptr, context()));
    EXPECT_TRUE(none.tables.empty());
    EXPECT_FALSE(none.stopped);
}

} // namespace

} // namespace start_up_upgrades_test
