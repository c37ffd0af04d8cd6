// One structure upgrade or rebuild on one table: indexes each on their own
// (one a stop ends left for the next run), columns that exist already keep
// their values, a failed step leaves the table
// as it was for the next run to try again, and rebuilds never lose the old
// table or leave their new one behind.
#include "support/SchemaDbSupport.h"
#include "platform/engine/WriteStep.h"
#include "schema/Creators.h"
#include "schema/Layouts.h"
#include "schema/UpgradeRunner.h"
#include "schema/Upgrades.h"

namespace upgrade_runner_test {

using namespace cc::schema;
using namespace cc::schema::test;
using Db = cc::engine::Database;

namespace {

using UpgradeRunner = cc::engine::test::DbTest;

UpgradeContext context()
{
    UpgradeContext c;
    c.dataSuffix = kSuffix;
    c.workingDate = QDate(2024, 3, 5);
    c.periodCode = QStringLiteral("20240301");
    return c;
}

const StructureUpgrade &upgrade(const char *name)
{
    return *findUpgrade(QLatin1String(name));
}

TableOutcome runOnce(Db &db, const char *name)
{
    const std::vector<TableResult> results = runUpgrade(db, upgrade(name), context());
    EXPECT_EQ(results.size(), 1u);
    return results.empty() ? TableOutcome::Missing : results.front().outcome;
}

QString indexesOf(Db &db, const QString &table)
{
    QStringList out;
    const cc::engine::TableDef def = db.tableDef(table);
    for (const cc::engine::IndexDef &i : def.indexes())
        out << i.name + u':' + i.field;
    return out.join(u' ');
}

TEST_F(UpgradeRunner, EachIndexIsTriedOnItsOwn)
{
    auto db = create();
    // A pending-order table that has Ndex6 but not Ndex7 still gets Ndex7.
    db->appendTableDef(olderShape(pendingOrderLayout(), QStringLiteral("PendingOrderZDU"), {}, {QStringLiteral("Ndex7")}));
    EXPECT_EQ(runOnce(*db, "IndexPendingOrderDates"), TableOutcome::Upgraded);
    EXPECT_EQ(definitionText(db->tableDef(QStringLiteral("PendingOrderZDU"))).section(u'|', 1),
              definitionText(tableDefOf(pendingOrderLayout(), QStringLiteral("PendingOrderZDU")))
                  .section(u'|', 1)
                  .replace(QStringLiteral(" Ndex7:DateTRN Ndex8:Division"), QStringLiteral(" Ndex8:Division Ndex7:DateTRN")));
    EXPECT_EQ(runOnce(*db, "IndexPendingOrderDates"), TableOutcome::UpToDate);

    // A record card whose Ndex20 is taken by another column keeps it; Ndex19 and
    // Ndex21 are still added.
    const QString card = CreateRecordCard(*db, kSuffix, {QStringLiteral("2024")});
    db->createIndex(card, cc::engine::IndexDef{QStringLiteral("Ndex20"), QStringLiteral("Code")});
    EXPECT_EQ(runOnce(*db, "IndexRecordCardCallsType"), TableOutcome::Upgraded);
    EXPECT_TRUE(indexesOf(*db, card).endsWith(QLatin1String("Ndex20:Code Ndex19:CallsType Ndex21:StockLocation")))
        << indexesOf(*db, card).toStdString();
}

TEST_F(UpgradeRunner, AnIndexBuildTheStopEndsIsLeftForALaterRun)
{
    auto db = create();
    const QString table = QStringLiteral("PendingOrderZDU");
    db->appendTableDef(olderShape(pendingOrderLayout(), table, {}, {QStringLiteral("Ndex7")}));
    // Rows enough for the engine to ask the stop while it builds.
    db->execute(QStringLiteral("INSERT INTO PendingOrderZDU (NumberTRN, DateTRN) VALUES ('N1', 45000)"));
    for (int i = 0; i < 11; ++i)
        db->execute(QStringLiteral("INSERT INTO PendingOrderZDU (NumberTRN, DateTRN) SELECT NumberTRN, DateTRN + 1 "
                                   "FROM PendingOrderZDU"));
    UpgradeContext stopped = context();
    stopped.indexBuildStop = [] { return true; };
    const std::vector<TableResult> results = runUpgrade(*db, upgrade("IndexPendingOrderDates"), stopped);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results.front().outcome, TableOutcome::Failed);
    EXPECT_FALSE(db->tableDef(table).hasIndex(QStringLiteral("Ndex7")));
    EXPECT_EQ(runOnce(*db, "IndexPendingOrderDates"), TableOutcome::Upgraded);
    EXPECT_TRUE(db->tableDef(table).hasIndex(QStringLiteral("Ndex7")));
}

TEST_F(UpgradeRunner, ColumnsThatExistKeepTheirValues)
{
    auto db = create();
    // A customer table that has Division but no UserID.
    db->appendTableDef(olderShape(customerLayout(), QStringLiteral("ServerMasterCustomerZDU"),
                                  {QStringLiteral("UserID"), QStringLiteral("StatusCust"), QStringLiteral("LastUpdate")},
                                  {QStringLiteral("Ndex8")}));
    db->execute(QStringLiteral("INSERT INTO ServerMasterCustomerZDU (Code, Division) VALUES ('C1', 'D1')"));
    db->execute(QStringLiteral("INSERT INTO ServerMasterCustomerZDU (Code) VALUES ('C2')"));
    EXPECT_EQ(runOnce(*db, "UpgradeCustomerUserColumns"), TableOutcome::Upgraded);
    EXPECT_EQ(valuesOf(*db, "ServerMasterCustomer", "Division"), (QStringList{"D1", "$General$"}));
    EXPECT_EQ(valuesOf(*db, "ServerMasterCustomer", "UserID"), (QStringList{" ", " "}));
    EXPECT_TRUE(db->tableDef(QStringLiteral("ServerMasterCustomerZDU")).hasIndex(QStringLiteral("Ndex8")));

    // A record card that has ProgramNameDiscount but lacks ProgramNameBonus: the
    // other four are added; the values already stored are kept.
    cc::engine::TableDef card = olderShape(salesRecordCardLayout(), QStringLiteral("RecordCard2024ZDU"),
                                       {QStringLiteral("ProgramNameBonus"), QStringLiteral("ProgramNameDiscountFIX"),
                                        QStringLiteral("ProgramNameDiscountAccum"),
                                        QStringLiteral("ProgramNameDiscountFIXAccum")});
    db->appendTableDef(card);
    db->execute(QStringLiteral("INSERT INTO RecordCard2024ZDU (Code, ProgramNameDiscount) VALUES ('I1', 'Promo')"));
    db->execute(QStringLiteral("INSERT INTO RecordCard2024ZDU (Code) VALUES ('I2')"));
    EXPECT_EQ(runOnce(*db, "UpgradeRecordCardProgramNames"), TableOutcome::Upgraded);
    EXPECT_EQ(valuesOf(*db, "RecordCard2024", "ProgramNameDiscount"), (QStringList{"Promo", " "}));
    EXPECT_EQ(valuesOf(*db, "RecordCard2024", "ProgramNameBonus"), (QStringList{" ", " "}));
    EXPECT_EQ(valuesOf(*db, "RecordCard2024", "ProgramNameDiscountFIXAccum"), (QStringList{" ", " "}));
}

TEST_F(UpgradeRunner, EmptyTableGetsColumnsAndNoValues)
{
    auto db = create();
    db->execute(QStringLiteral("CREATE TABLE TaxInvoiceParameterZDU (InvoiceNumberStart Text(20))"));
    EXPECT_EQ(runOnce(*db, "UpgradeCreditNoteNumbers"), TableOutcome::Upgraded);
    EXPECT_TRUE(db->tableDef(QStringLiteral("TaxInvoiceParameterZDU")).hasField(QStringLiteral("CNNumberUsed")));
    EXPECT_EQ(db->openRecordset(QStringLiteral("TaxInvoiceParameterZDU"))->recordCount(), 0);
}

// A table on which a step fails keeps its older shape, without the marker, and
// the next run, once the cause is gone, upgrades it.
TEST_F(UpgradeRunner, FailedStepLeavesTheTableForTheNextRun)
{
    auto db = create();
    // The minimum-credit upgrade also writes StatusCheckPricedStock, which this
    // table lacks.
    db->execute(QStringLiteral("CREATE TABLE MasterStatusCheckPricedStockZDU (StatusCheckByWareHouse Integer)"));
    db->execute(QStringLiteral("INSERT INTO MasterStatusCheckPricedStockZDU VALUES (0)"));
    const QString before = snapshot(*db);
    const std::vector<TableResult> failed = runUpgrade(*db, upgrade("UpgradeStatusCheckMinCredit"), context());
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed.front().outcome, TableOutcome::Failed);
    EXPECT_FALSE(failed.front().detail.isEmpty());
    EXPECT_EQ(snapshot(*db), before);
    EXPECT_EQ(cc::engine::WriteStep::current(), nullptr);

    db->createField(QStringLiteral("MasterStatusCheckPricedStockZDU"),
                    cc::engine::FieldDef{QStringLiteral("StatusCheckPricedStock"), cc::engine::FieldType::Integer});
    EXPECT_EQ(runOnce(*db, "UpgradeStatusCheckMinCredit"), TableOutcome::Upgraded);
    EXPECT_EQ(valuesOf(*db, "MasterStatusCheckPricedStock", "MinCredit"), QStringList{"500000"});
    EXPECT_EQ(valuesOf(*db, "MasterStatusCheckPricedStock", "StatusCheckPricedStock"), QStringList{"1"});
}

TEST_F(UpgradeRunner, RebuildThatCannotCopyKeepsTheOldTable)
{
    auto db = create();
    // An old table with a column the present layout does not have: its rows
    // cannot go into the new table, so nothing changes and no twin is left.
    db->execute(QStringLiteral("CREATE TABLE PendingOrderZDU (NumberTRN Text(12), ItemCode Text(12), Obsolete Text(5))"));
    db->execute(QStringLiteral("INSERT INTO PendingOrderZDU VALUES ('T1', 'I1', 'x')"));
    const QString before = snapshot(*db);
    const TableResult result = runRebuild(*db, pendingOrderRebuild(), context());
    EXPECT_EQ(result.outcome, TableOutcome::Failed);
    EXPECT_TRUE(result.detail.contains(QLatin1String("Obsolete"))) << result.detail.toStdString();
    EXPECT_TRUE(result.detail.contains(QLatin1String("Obsolete"))) << result.detail.toStdString();
    EXPECT_EQ(snapshot(*db), before);
    EXPECT_FALSE(db->tableExists(QStringLiteral("tmpPendingOrderZDU")));
}

TEST_F(UpgradeRunner, RebuildDropsATwinLeftByAnEarlierAttempt)
{
    auto db = create();
    db->execute(QStringLiteral("CREATE TABLE PendingOrderZDU (NumberTRN Text(12), ItemCode Text(12))"));
    db->execute(QStringLiteral("INSERT INTO PendingOrderZDU VALUES ('T1', 'I1')"));
    const QString twin = CreatePendingOrderTable(*db, QStringLiteral("Leftover")).replace(
        QStringLiteral("PendingOrderLeftover"), QStringLiteral("tmpPendingOrderZDU"));
    db->renameTable(QStringLiteral("PendingOrderLeftover"), twin);
    db->execute(QStringLiteral("INSERT INTO tmpPendingOrderZDU (NumberTRN) VALUES ('stale')"));

    EXPECT_EQ(runRebuild(*db, pendingOrderRebuild(), context()).outcome, TableOutcome::Upgraded);
    EXPECT_EQ(valuesOf(*db, "PendingOrder", "NumberTRN"), QStringList{"T1"});
    EXPECT_EQ(db->tableNames(), QStringList{QStringLiteral("PendingOrderZDU")});
    EXPECT_EQ(runRebuild(*db, pendingOrderRebuild(), context()).outcome, TableOutcome::UpToDate);

    auto empty = create(QStringLiteral("empty.db"));
    EXPECT_EQ(runRebuild(*empty, pendingOrderRebuild(), context()).outcome, TableOutcome::Missing);
}

} // namespace

TEST_F(UpgradeRunner, InternalPriceListWithSinglePricesIsRebuiltWithEveryRow)
{
    auto db = create();
    // The internal price list of an old version: Single prices.
    QString columns = QStringLiteral("Code Text(12), Description Text(50)");
    for (int i = 1; i <= 10; ++i)
        columns += QStringLiteral(", Price%1 Single").arg(i);
    db->execute(QStringLiteral("CREATE TABLE ServerMasterInternalPriceListZDU (%1)").arg(columns));
    for (const char *code : {"A1", "B2", "C3"})
        db->execute(QStringLiteral("INSERT INTO ServerMasterInternalPriceListZDU (Code, Price1, Price10) "
                                   "VALUES ('%1', 0.5, 12.25)").arg(QLatin1String(code)));

    const TableResult result = runRebuild(*db, internalPriceListRebuild(), context());
    EXPECT_EQ(result.outcome, TableOutcome::Upgraded) << result.detail.toStdString();
    const QString table = QStringLiteral("ServerMasterInternalPriceListZDU");
    EXPECT_EQ(db->tableDef(table).fields()[2].type, cc::engine::FieldType::Double);
    EXPECT_EQ(valuesOf(*db, "ServerMasterInternalPriceList", "Code"), (QStringList{"A1", "B2", "C3"}));
    EXPECT_EQ(valuesOf(*db, "ServerMasterInternalPriceList", "Price10"), (QStringList{"12.25", "12.25", "12.25"}));
    EXPECT_EQ(db->tableNames(), QStringList{table});
    // Double prices: left alone from then on; the ordinary price list is not touched.
    EXPECT_EQ(runRebuild(*db, internalPriceListRebuild(), context()).outcome, TableOutcome::UpToDate);
}

} // namespace upgrade_runner_test
