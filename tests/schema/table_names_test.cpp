// Stored table names: building them from a layout and recognising them again,
// which guards every name that comes from a client's request.
#include "schema/Layouts.h"
#include "schema/TableNames.h"

#include <gtest/gtest.h>

namespace table_names_test {

using namespace cc::schema;

namespace {
// The expected names in this file end in this suffix as plain text, so changing it means changing
// them too.
const QString kSuffix = QStringLiteral("ZDU");
}

TEST(TableNames, PlaceYearPeriodAndNodeCodeAsEachFormSays)
{
    // The wrapper types NodeCode, Year and YearPeriod tell tableName which part it is given, and
    // the layout decides where it goes. Year 2006 with period 3 gives RecordCard200603ZDU, the
    // period padded to two digits, while 2006 with 12 gives 200612ProductProfitabilityZDU, the
    // digits in front.
    const struct {
        QString built;
        const char *expected;
    } cases[] = {
        {tableName(manPowerLayout(), kSuffix), "ServerMasterManPowerZDU"},
        {tableName(manPowerLayout(), QStringLiteral(" ZDU ")), "ServerMasterManPowerZDU"},  // suffix trimmed
        {tableName(subRouteSequenceLayout(), kSuffix, NodeCode{QStringLiteral(" SR01 ")}), "SubRouteSequenceSR01ZDU"},
        {tableName(manPowerLevel2Layout(), kSuffix, NodeCode{QStringLiteral("E1")}), "ServerMasterManPowerLevel2E1ZDU"},
        {tableName(outletPositionLayout(OutletLevel::LevelExecutive), kSuffix), "OutletPositionLevelExecutiveZDU"},
        {tableName(outletPositionLayout(OutletLevel::Salesman), kSuffix, NodeCode{QStringLiteral("M1")}),
         "OutletPositionSalesmanM1ZDU"},
        {tableName(salesRecordCardLayout(), kSuffix, Year{QStringLiteral("2006")}), "RecordCard2006ZDU"},
        {tableName(oneMinuteReportLayout(), kSuffix, Year{QStringLiteral("2007")}), "OneMinuteReport2007ZDU"},
        {tableName(salesTrendYearLayout(), kSuffix, Year{QStringLiteral("2006")}), "SalesTrendYear2006ZDU"},
        {tableName(customerMonthlyCardLayout(), kSuffix, YearPeriod{QStringLiteral("2006"), 3}), "RecordCard200603ZDU"},
        {tableName(productProfitabilityLayout(), kSuffix, YearPeriod{QStringLiteral("2006"), 12}),
         "200612ProductProfitabilityZDU"},
        {tableName(customersLoyaltyLayout(), kSuffix), "CustomersLoyaltyZDU"},
        {tableName(pendingOrderTwinLayout(), kSuffix), "tmpPendingOrderZDU"},
        {serverLogTableName(kSuffix, PeriodCode{QStringLiteral("20060302")}), "CallsCycleServerLog20060302ZDU"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.built, QLatin1String(c.expected));
}

// A part that is missing, unwanted or malformed gives an empty name, not an exception. Callers of
// tableName have to test for that before they use the result.
TEST(TableNames, RefusePartsThatDoNotFitTheForm)
{
    const QString refused[] = {
        tableName(salesRecordCardLayout(), kSuffix),                                   // year missing
        tableName(manPowerLayout(), kSuffix, NodeCode{QStringLiteral("X")}),          // no node in this form
        tableName(salesRecordCardLayout(), kSuffix, Year{QStringLiteral("06")}),      // not four digits
        tableName(salesRecordCardLayout(), kSuffix, Year{QStringLiteral("20x6")}),
        tableName(customerMonthlyCardLayout(), kSuffix, YearPeriod{QStringLiteral("2006"), 100}),
        tableName(customerMonthlyCardLayout(), kSuffix, YearPeriod{QStringLiteral("2006"), -1}),
        tableName(subRouteSequenceLayout(), kSuffix, NodeCode{QStringLiteral("   ")}),
        tableName(subRouteSequenceLayout(), kSuffix, NodeCode{QStringLiteral("S1'; DROP TABLE x")}),
        tableName(subRouteSequenceLayout(), kSuffix, NodeCode{QStringLiteral("S1]")}),
        tableName(subRouteSequenceLayout(), kSuffix, NodeCode{QStringLiteral("A\tB")}),
        tableName(subRouteSequenceLayout(), kSuffix, NodeCode{QString(21, QLatin1Char('A'))}),
        serverLogTableName(kSuffix, PeriodCode{QStringLiteral("2006030")}),
    };
    for (const QString &name : refused)
        EXPECT_TRUE(name.isEmpty()) << name.toStdString();
    // Twenty characters is the longest node code accepted; the list above has the same code with
    // twenty-one, which is refused.
    EXPECT_FALSE(tableName(subRouteSequenceLayout(), kSuffix, NodeCode{QString(20, QLatin1Char('A'))}).isEmpty());
    EXPECT_FALSE(tableName(subRouteSequenceLayout(), kSuffix, NodeCode{QStringLiteral("S-1/2 B")}).isEmpty());
}

// A name drops the space characters at either end of its code, tabs too: a
// code with one there names the table of the code without it, which the two
// would share.
TEST(TableNames, ACodeWithASpaceCharacterAtAnEndNamesTheTableOfTheCodeWithoutIt)
{
    const QString bare = tableName(outletPositionLayout(OutletLevel::Salesman), kSuffix, NodeCode{QStringLiteral("S1")});
    // A tab at an end is dropped before the characters are judged, so these codes are acceptable,
    // while a tab in the middle, as in A, tab, B, is refused. The no-break space U+00A0 counts as
    // a space character too.
    for (const QString &code : {QStringLiteral("S1\t"), QStringLiteral("\tS1"), QStringLiteral(" S1"),
                                QStringLiteral("S1\u00a0")}) {
        // Tabs and no-break spaces cannot be seen in a failure message, so the code is shown in
        // hex: S1 followed by a tab reads 533109.
        SCOPED_TRACE(code.toUtf8().toHex().toStdString());
        EXPECT_TRUE(isAcceptableNodeCode(code));
        EXPECT_EQ(tableName(outletPositionLayout(OutletLevel::Salesman), kSuffix, NodeCode{code}), bare);
        // This is the stricter question. The code gives a usable table name, but that table
        // belongs to S1.
        EXPECT_FALSE(namesItsOwnTable(code));
    }
    for (const QString &code : {QStringLiteral("S1"), QStringLiteral("S-1 2"), QString(20, QLatin1Char('A'))})
        EXPECT_TRUE(namesItsOwnTable(code)) << code.toStdString();
    // These codes cannot go into a name at all, so a false answer does not by itself mean that two
    // codes share a table.
    for (const QString &code : {QString(), QStringLiteral("S;1"), QStringLiteral("S\t1"), QString(21, QLatin1Char('A'))})
        EXPECT_FALSE(namesItsOwnTable(code)) << code.toStdString();
}

TEST(KnownTables, RecogniseEveryNameTheCreatorsMake)
{
    // Several names differ only in their middle part. Four digits after RecordCard mean the yearly
    // card and six the monthly one; ServerMasterManPower with nothing before the suffix is the
    // plain list, while Level2 followed by E1 is a table per node. Letter case does not matter, as
    // the lower-case row shows.
    const struct {
        const char *name;
        const TableLayout *layout;
    } cases[] = {
        {"ServerMasterPriceTypeZDU", &codeTableLayout(CodeTable::PriceType)},
        {"servermasterinternalpricetypezdu", &codeTableLayout(CodeTable::InternalPriceType)},
        {"ServerGeographicSubRouteZDU", &geographyLayout(GeographyLevel::SubRoute)},
        {"ServerMasterManPowerZDU", &manPowerLayout()},
        {"ServerMasterManPowerLevel1ExecutiveZDU", &manPowerLevel1ExecutiveLayout()},
        {"ServerMasterManPowerLevel2E1ZDU", &manPowerLevel2Layout()},
        {"ServerMasterManPowerLevel3S1ZDU", &manPowerLevel3Layout()},
        {"SubRouteSequenceSR01ZDU", &subRouteSequenceLayout()},
        {"OutletPositionLevelExecutiveZDU", &outletPositionLayout(OutletLevel::LevelExecutive)},
        {"OutletPositionLevel1E1ZDU", &outletPositionLayout(OutletLevel::Level1)},
        {"OutletPositionStockPointSP1ZDU", &outletPositionLayout(OutletLevel::StockPoint)},
        {"RecordCard2006ZDU", &salesRecordCardLayout()},
        {"RecordCard200603ZDU", &customerMonthlyCardLayout()},
        {"200603ProductProfitabilityZDU", &productProfitabilityLayout()},
        {"PendingOrderZDU", &pendingOrderLayout()},
        {"tmpPendingOrderZDU", &pendingOrderTwinLayout()},
        {"TotalCallsZDU", &totalCallsLayout()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(knownTable(QLatin1String(c.name), kSuffix), c.layout) << c.name;

    NameParts parts;
    // The parts mean something only when the name was recognised, so a mismatch ends the test
    // here.
    ASSERT_EQ(knownTable(QStringLiteral("RecordCard200603ZDU"), kSuffix, &parts), &customerMonthlyCardLayout());
    EXPECT_EQ(parts.year, QLatin1String("2006"));
    EXPECT_EQ(parts.period, 3);
    // The same parts object is used again, and only the node code is read after this call. The
    // test does not say whether the earlier year and period are cleared.
    ASSERT_EQ(knownTable(QStringLiteral("ServerMasterManPowerLevel2E1ZDU"), kSuffix, &parts), &manPowerLevel2Layout());
    EXPECT_EQ(parts.nodeCode, QLatin1String("E1"));
}

TEST(KnownTables, RoundTripEveryLayout)
{
    for (const TableLayout *layout : dataLayouts()) {
        QString name;
        // There is no default branch. A name form without a case here leaves the name empty, and
        // the assertion after the switch reports the layout.
        switch (layout->nameForm) {
        case NameForm::Plain: name = tableName(*layout, kSuffix); break;
        case NameForm::NodeCode: name = tableName(*layout, kSuffix, NodeCode{QStringLiteral("N01")}); break;
        case NameForm::Year: name = tableName(*layout, kSuffix, Year{QStringLiteral("2006")}); break;
        // Both forms take the same arguments; the layout alone decides whether 200604 comes before
        // or after the base name.
        case NameForm::YearPeriod:
        case NameForm::LeadingYearPeriod:
            name = tableName(*layout, kSuffix, YearPeriod{QStringLiteral("2006"), 4});
            break;
        // The server log has its own naming function, which takes no layout. A second layout of
        // this form would fail the comparison below, since the name would lead back to the log.
        case NameForm::PeriodCode:
            name = serverLogTableName(kSuffix, PeriodCode{QStringLiteral("20060412")});
            break;
        }
        ASSERT_FALSE(name.isEmpty()) << layout->baseName;
        EXPECT_EQ(knownTable(name, kSuffix), layout) << name.toStdString();
    }
}

TEST(KnownTables, RefuseNamesNoCreatorMakes)
{
    // The whole name has to fit, from the first character to the suffix at the very end. A valid
    // name with more text behind it is refused, and so is ServerMasterManPowerLevel2ZDU, where
    // nothing is left for the node code once the suffix is taken off.
    const char *refused[] = {
        "ServerMasterPriceType",              // suffix missing
        "ServerMasterPriceTypeXYZ",           // another suffix
        "ServerMasterInternalPriceListZDUX",  // another suffix
        "MSysObjectsZDU",
        "ServerMasterPriceTypeZDU; DROP TABLE ServerMasterCustomerZDU",
        "RecordCard06ZDU",                    // year not four digits
        "RecordCard20061ZDU",                 // five digits: neither form
        "RecordCardZDU",
        "ServerMasterManPowerLevel4ZDU",      // only levels 2 and 3 go per node
        "ServerMasterManPowerLevel2ZDU",      // node code missing
        "SubRouteSequence'xZDU",
        "SubRouteSequence S1ZDU",             // node code not trimmed
        "ProductProfitabilityZDU",
        "",
    };
    for (const char *name : refused)
        EXPECT_FALSE(isKnownTableName(QLatin1String(name), kSuffix)) << name;
}

TEST(KnownTables, ClientNamedCodeAndGeographyTablesStayInTheirFamily)
{
    // The 30 characters after "@@ADDPriceType@@", "@@APPENDOutletType@@", the
    // internal twins, "@@ADDGeography@@" and "@@APPENDGeography@@", trimmed.
    EXPECT_EQ(codeTableNamed(QStringLiteral("ServerMasterPriceType")), &codeTableLayout(CodeTable::PriceType));
    EXPECT_EQ(codeTableNamed(QStringLiteral("serverMasterOutletType  ")), &codeTableLayout(CodeTable::OutletType));
    // This name has 29 characters, so one blank fills the 30-character field and has to be
    // trimmed. ServerMasterInternalOutletType below fills all 30.
    EXPECT_EQ(codeTableNamed(QStringLiteral("ServerMasterInternalPriceType ")),
              &codeTableLayout(CodeTable::InternalPriceType));
    EXPECT_EQ(codeTableNamed(QStringLiteral("ServerMasterInternalOutletType")),
              &codeTableLayout(CodeTable::InternalOutletType));
    // A real base name from another family gives null, just like an unknown one. This keeps a
    // request for a code table from reaching the geography or customer tables.
    EXPECT_EQ(codeTableNamed(QStringLiteral("ServerGeographicArea")), nullptr);
    EXPECT_EQ(codeTableNamed(QStringLiteral("ServerMasterCustomer")), nullptr);
    EXPECT_EQ(codeTableNamed(QStringLiteral("")), nullptr);

    EXPECT_EQ(geographyTableNamed(QStringLiteral("ServerGeographicStockPoint")),
              &geographyLayout(GeographyLevel::StockPoint));
    EXPECT_EQ(geographyTableNamed(QStringLiteral("SERVERGEOGRAPHICROUTE")), &geographyLayout(GeographyLevel::Route));
    EXPECT_EQ(geographyTableNamed(QStringLiteral("ServerMasterPriceType")), nullptr);
    // Only blanks at the ends are dropped; a known name followed by further text is not a match.
    EXPECT_EQ(geographyTableNamed(QStringLiteral("ServerGeographicArea x")), nullptr);
}

} // namespace table_names_test
