// The upgrade and rebuild declarations against the changes as the system
// defines them, their agreement with the layouts the creators make, and the
// order in which the start-up and the calendar arrival run them.
#include "schema/Layouts.h"
#include "schema/LayoutText.h"
#include "schema/Upgrades.h"

#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace upgrades_test {

using namespace cc::schema;
using cc::engine::FieldType;
using cc::schema::test::columnText;

namespace {

// Writes one default as "Column=value", or "Column!=value" when it is written always and not just
// where the column is null. UpgradeStatusCheckMinCredit shows both: StatusCheckPricedStock!=1 next
// to MinCredit=500000. The sign is the only trace of the write condition in the expected texts, so
// the two forms must stay distinct.
QString value(const DefaultValue &d)
{
    QString v;
    // The switch has no default branch. A kind without a case here would leave v empty, and the
    // text would stop after the sign.
    switch (d.kind) {
    case DefaultValue::Kind::Number: v = QString::number(d.number); break;
    // The quotes keep a one-blank text visible, as in UserID=' ', and set the text '0' apart from
    // the number 0.
    case DefaultValue::Kind::Text: v = QLatin1Char('\'') + QLatin1String(d.text) + QLatin1Char('\''); break;
    // The "day" prefix separates a date given as a day number from a plain number: LastUpdate=day0
    // against StatusCust=0.
    case DefaultValue::Kind::DayNumber: v = QStringLiteral("day") + QString::number(d.number); break;
    // This kind and the two below get a fixed placeholder, so the expected text does not depend on
    // the day, the hour or the principal of the run.
    case DefaultValue::Kind::WorkingDate: v = QStringLiteral("<WorkingDate>"); break;
    case DefaultValue::Kind::TimeOfDay: v = QStringLiteral("<TimeOfDay>"); break;
    case DefaultValue::Kind::PrincipalCode: v = QStringLiteral("<PrincipalCode>"); break;
    }
    return QLatin1String(d.column) + (d.when == WriteWhen::Always ? QStringLiteral("!=") : QStringLiteral("="))
           + v;
}

// Turns the opener into the word that follows the kind in the expected texts. An enumerator
// without a case comes out as "?", which no row of the table contains, so a forgotten case shows
// up as a failed comparison.
const char *openerName(Opener o)
{
    switch (o) {
    case Opener::CustomerOnline: return "CustomerOnline";
    case Opener::GeographyOnline: return "GeographyOnline";
    case Opener::PriceListOnline: return "PriceListOnline";
    case Opener::SumCCMonitor: return "SumCCMonitor";
    case Opener::MasterWareHouse: return "MasterWareHouse";
    case Opener::Inventory: return "Inventory";
    case Opener::HistoryTRN: return "HistoryTRN";
    }
    return "?";
}

// An upgrade that fills no rows gives "-", so the rows field is never blank, unlike the columns,
// indexes and defaults fields.
const char *rowsName(DefaultRows r)
{
    switch (r) {
    case DefaultRows::None: return "-";
    case DefaultRows::EveryRow: return "EveryRow";
    case DefaultRows::FirstRow: return "FirstRow";
    }
    return "?";
}

// "kind opener | tables | marker | columns | indexes | rows | defaults"
QString describe(const StructureUpgrade &u)
{
    // Indexed by the numeric value of the kind, so the entries must follow the enumerators of
    // UpgradeKind in order, starting at zero. A kind added there needs its name added here at the
    // same place, or the lookup reads the wrong entry or runs past the end.
    static const char *kinds[] = {"AddColumns", "AddIndexes", "VersionGate", "FillNulls"};
    QStringList tables, columns, indexes, defaults;
    // Base names only: the suffix and any year or period code are left out here and are checked in
    // NameTheirTables.
    for (const UpgradeTable &t : u.tables)
        tables << QLatin1String(t.baseName);
    for (const ColumnLayout &c : u.columns)
        columns << columnText(c);
    // An index becomes "name:first+second+third", with the leading column first, since the order
    // of the columns is part of the index. Column CallsBy followed by DateTRN and NumberTRN gives
    // CallsByDateTRNNumberTRN:CallsBy+DateTRN+NumberTRN.
    for (const IndexLayout &i : u.indexes) {
        // Inside this loop the name hides the outer list of added columns; the outer one is
        // untouched and is joined below.
        QString columns = QLatin1String(i.column);
        for (const char *further : i.thenBy)
            columns += QLatin1Char('+') + QLatin1String(further);
        indexes << QLatin1String(i.name) + QLatin1Char(':') + columns;
    }
    for (const DefaultValue &d : u.defaults)
        defaults << value(d);
    // Joins seven fields with " | ". An empty list still takes its place, so an upgrade without
    // indexes shows two blanks between the bars, and one without defaults ends in a bar and a
    // blank. A null marker is written "-".
    return QStringList{QLatin1String(kinds[int(u.kind)]) + QLatin1Char(' ') + QLatin1String(openerName(u.opener)),
                       tables.join(QLatin1Char(' ')), QLatin1String(u.marker ? u.marker : "-"),
                       columns.join(QLatin1Char(' ')), indexes.join(QLatin1Char(' ')),
                       QLatin1String(rowsName(u.rows)), defaults.join(QLatin1Char(' '))}
        .join(QStringLiteral(" | "));
}

// Shared by the rows for PendingOrder and CallsCycleServerLog, which add the same fourteen
// columns. Both constants must stay above kExpected, because its rows join them while it is being
// initialised and objects in one source file are initialised in the order of their definition.
const QString kDiscounts = QStringLiteral(
    "Disc1:D Disc2:D Disc3:D Disc4:D Disc5:D Disc6:D Disc7:D Disc8:D Disc9:D Disc10:D Disc11:D Disc12:D Disc13:D "
    "Disc14:D");
// Follows the order of the column list above, because describe() writes the defaults in their
// declared order and the comparison is exact.
const QString kDiscountZeros = QStringLiteral(
    "Disc1=0 Disc2=0 Disc3=0 Disc4=0 Disc5=0 Disc6=0 Disc7=0 Disc8=0 Disc9=0 Disc10=0 Disc11=0 Disc12=0 Disc13=0 "
    "Disc14=0");

// One row for each declared upgrade, holding the full text that describe() must give. Rows are
// found by name, so their order does not matter, but their number does: it is compared with the
// number of declared upgrades.
const struct {
    const char *name;
    // Compared character by character, including the blank after the last bar when there are no
    // defaults. It is a QString and not a plain literal because the discount rows are put together
    // from the constants above.
    QString expected;
} kExpected[] = {
    {"UpgradeCustomerGroupCode",
     "AddColumns CustomerOnline | ServerMasterCustomer | groupcode | GroupCode:T12 | Ndex7:GroupCode | - | "},
    {"UpgradeCustomerUserColumns",
     "AddColumns CustomerOnline | ServerMasterCustomer | userid | Division:T12 UserID:T20 StatusCust:I "
     "LastUpdate:DT | Ndex8:Division | EveryRow | Division='$General$' UserID=' ' StatusCust=0 LastUpdate=day0"},
    {"CheckMultiCreditLimitVersion",
     "VersionGate CustomerOnline | ServerMasterCustomerMultiCreditLimitETC | outlettype |  |  | - | "},
    {"UpgradeManPowerCanvassVan",
     "AddColumns CustomerOnline | ServerMasterManPower | canvassvan | CanvassVan:T12 | Ndex1:CanvassVan | - | "},
    {"UpgradePendingOrderDivision",
     "AddColumns CustomerOnline | PendingOrder | division | Division:T12 | Ndex8:Division | EveryRow | "
     "Division='$General$'"},
    {"UpgradeTaxDiscountColumns",
     "AddColumns CustomerOnline | TaxInvoiceParameter | invoiceincludebonus | DiscountBeforeTaxMethod:I "
     "InvoiceIncludeBonus:I |  | FirstRow | DiscountBeforeTaxMethod=0 InvoiceIncludeBonus=0"},
    {"IndexPendingOrderDates",
     "AddIndexes Inventory | PendingOrder | - |  | Ndex6:SPDate Ndex7:DateTRN | - | "},
    {"UpgradeManPowerPersenAuthorized",
     "AddColumns CustomerOnline | ServerMasterManPower | persenauthorized | PersenAuthorized:D |  | EveryRow | "
     "PersenAuthorized=0"},
    {"UpgradePotentialCustomer",
     "AddColumns GeographyOnline | ServerGeographicArea ServerGeographicDepo ServerGeographicRoute "
     "ServerGeographicStockPoint ServerGeographicSubRoute | potentialcustomer | PotentialCustomer:L |  | EveryRow | "
     "PotentialCustomer=0"},
    {"UpgradeUsersFilePersenAuthorized",
     "AddColumns SumCCMonitor | CCUsersFile | persenauthorized | PersenAuthorized:D |  | EveryRow | "
     "PersenAuthorized=0"},
    {"UpgradeCreditNoteNumbers",
     "AddColumns CustomerOnline | TaxInvoiceParameter | cnnumberstart | CNNumberStart:T20 CNNumberEnd:T20 "
     "CNNumberUsed:D |  | FirstRow | CNNumberStart='000000000' CNNumberEnd='999999999' CNNumberUsed=0"},
    {"UpgradeTaxIncrementalMethod",
     "AddColumns CustomerOnline | TaxInvoiceParameter | incrementalmethod | IncrementalMethod:I |  | FirstRow | "
     "IncrementalMethod=0"},
    {"UpgradePendingOrderDiscounts",
     "AddColumns MasterWareHouse | PendingOrder | disc1 | " + kDiscounts + " |  | EveryRow | " + kDiscountZeros},
    {"UpgradePendingOrderPricingMethods",
     "AddColumns MasterWareHouse | PendingOrder | discbeforetaxmethod | DiscBeforeTaxMethod:I "
     "InvoiceIncludeBonus:I IncrementalMethod:I BonusPrice:D |  | EveryRow | DiscBeforeTaxMethod=0 "
     "InvoiceIncludeBonus=0 IncrementalMethod=0 BonusPrice=0"},
    {"UpgradeTaxProtectProgramMaster",
     "AddColumns CustomerOnline | TaxInvoiceParameter | protectprogrammaster | ProtectProgramMaster:I |  | "
     "FirstRow | ProtectProgramMaster=0"},
    {"UpgradePendingOrderFixQty",
     "AddColumns MasterWareHouse | PendingOrder | fixqty | FixQty:D ProtectProgram:I |  | EveryRow | FixQty=0 "
     "ProtectProgram=0"},
    {"UpgradePendingOrderRekapStatus",
     "AddColumns MasterWareHouse | PendingOrder | rekapstatus | RekapStatus:I |  | EveryRow | RekapStatus=0"},
    {"UpgradeStatusCheckByWareHouse",
     "AddColumns MasterWareHouse | MasterStatusCheckPricedStock | statuscheckbywarehouse | "
     "StatusCheckByWareHouse:I |  | EveryRow | StatusCheckByWareHouse=0"},
    {"UpgradePendingOrderStockLocation",
     "AddColumns MasterWareHouse | PendingOrder | stocklocation | StockLocation:T20 |  | EveryRow | "
     "StockLocation=' '"},
    {"UpgradeStatusCheckMinCredit",
     "AddColumns CustomerOnline | MasterStatusCheckPricedStock | mincredit | MinCredit:D |  | EveryRow | "
     "StatusCheckPricedStock!=1 StatusCheckByWareHouse!=1 MinCredit=500000"},
    {"UpgradeMultiCreditHoldColumns",
     "AddColumns CustomerOnline | ServerMasterCustomerMultiCreditLimitETC | userid | UserID:T20 StatusCust:I "
     "LastUpdate:DT |  | EveryRow | UserID=' ' StatusCust=0 LastUpdate=day0"},
    {"ClearNullHoldColumns",
     "FillNulls CustomerOnline | ServerMasterCustomer ServerMasterCustomerMultiCreditLimitETC | - |  |  | EveryRow "
     "| UserID=' ' StatusCust=0 LastUpdate=day0"},
    {"UpgradePriceListColumns",
     "AddColumns CustomerOnline | ServerMasterPriceList | userid | UserID:T20 DateFilter:I ValidDate:DT "
     "ValidTime:DT ThroughDate:DT ThroughTime:DT PrincipalCode:T20 | Ndex1:DateFilter Ndex2:ValidDate "
     "Ndex3:ValidTime Ndex4:ThroughDate Ndex5:ThroughTime Ndex6:PrincipalCode | EveryRow | UserID=' ' DateFilter=0 "
     "ValidDate=<WorkingDate> ValidTime=<TimeOfDay> ThroughDate=<WorkingDate> ThroughTime=<TimeOfDay> "
     "PrincipalCode=<PrincipalCode>"},
    {"IndexRecordCardCallsType",
     "AddIndexes HistoryTRN | RecordCard | - |  | Ndex19:CallsType Ndex20:PriceType Ndex21:StockLocation | - | "},
    {"UpgradeRecordCardPeriode",
     "AddColumns HistoryTRN | RecordCard | periode | Periode:I | Ndex8:Periode | - | "},
    {"UpgradeRecordCardDivision",
     "AddColumns HistoryTRN | RecordCard | division | Division:T12 | Ndex9:Division | - | "},
    {"UpgradeRecordCardProgramNames",
     "AddColumns HistoryTRN | RecordCard | programnamebonus | ProgramNameBonus:T15 ProgramNameDiscount:T15 "
     "ProgramNameDiscountFIX:T15 ProgramNameDiscountAccum:T220 ProgramNameDiscountFIXAccum:T220 | "
     "Ndex10:ProgramNameBonus Ndex11:ProgramNameDiscount Ndex12:ProgramNameDiscountFIX | EveryRow | "
     "ProgramNameBonus=' ' ProgramNameDiscount=' ' ProgramNameDiscountFIX=' ' ProgramNameDiscountAccum=' ' "
     "ProgramNameDiscountFIXAccum=' '"},
    {"UpgradeRecordCardDisplayCleanliness",
     "AddColumns HistoryTRN | RecordCard | displaycleanliness | DisplayCleanliness:I |  | EveryRow | "
     "DisplayCleanliness=0"},
    {"IndexRecordCardOwnReads",
     "AddIndexes HistoryTRN | RecordCard | - |  | PeriodeCallsTypeCallsBy:Periode+CallsType+CallsBy "
     "DescCodeCallsTypePeriode:DescCode+CallsType+Periode | - | "},
    {"IndexOneMinuteReportOwnReads",
     "AddIndexes HistoryTRN | OneMinuteReport | - |  | ReportPeriodTheme:ReportPeriod+Theme "
     "UserIDReportPeriodTheme:UserID+ReportPeriod+Theme UserIDTheme:UserID+Theme CustomerCodeTheme:CustomerCode+Theme "
     "ReportCodeTheme:ReportCode+Theme ReportDateTheme:ReportDate+Theme ReportWeekTheme:ReportWeek+Theme | - | "},
    {"IndexProgressReportOwnReads",
     "AddIndexes HistoryTRN | OneMinuteProgressReport | - |  | CustomerCodeReportCode:CustomerCode+ReportCode | - | "},
    {"IndexCallStatisticsOwnReads",
     "AddIndexes HistoryTRN | CustomersLoyalty ProductSellingOutPrice TotalCalls | - |  | "
     "PeriodSalesmanCode:Period+SalesmanCode | - | "},
    {"UpgradeServerLogDivision",
     "AddColumns HistoryTRN | CallsCycleServerLog | division | Division:T12 | Ndex6:Division | - | "},
    {"UpgradeServerLogDiscounts",
     "AddColumns HistoryTRN | CallsCycleServerLog | disc1 | " + kDiscounts
         + " DiscBeforeTaxMethod:I InvoiceIncludeBonus:I IncrementalMethod:I BonusPrice:D |  | EveryRow | "
         + kDiscountZeros + " DiscBeforeTaxMethod=0 InvoiceIncludeBonus=0 IncrementalMethod=0 BonusPrice=0"},
    {"UpgradeServerLogFixQty",
     "AddColumns HistoryTRN | CallsCycleServerLog | fixqty | FixQty:D ProtectProgram:I |  | EveryRow | FixQty=0 "
     "ProtectProgram=0"},
    {"UpgradeServerLogRekapStatus",
     "AddColumns HistoryTRN | CallsCycleServerLog | rekapstatus | RekapStatus:I |  | EveryRow | RekapStatus=0"},
    {"UpgradeServerLogStockLocation",
     "AddColumns HistoryTRN | CallsCycleServerLog | stocklocation | StockLocation:T20 |  | EveryRow | "
     "StockLocation=' '"},
    {"IndexServerLogOwnReads",
     "AddIndexes HistoryTRN | CallsCycleServerLog | - |  | CallsByDateTRNNumberTRN:CallsBy+DateTRN+NumberTRN | - | "},
};

} // namespace

// Checks each declaration in full by comparing its one-line text, so that a changed column, size,
// index, default or write condition shows as a readable difference under the name of the upgrade.
TEST(Upgrades, MatchTheChangesAsDefined)
{
    for (const auto &e : kExpected) {
        SCOPED_TRACE(e.name);
        const StructureUpgrade *u = findUpgrade(QLatin1String(e.name));
        // Stops the whole test at the first name that is not found, because the next line
        // dereferences the pointer.
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(describe(*u), e.expected);
    }
    // The loop only proves that each row has its upgrade. The equal counts catch the reverse, an
    // upgrade declared without a row here.
    EXPECT_EQ(allUpgrades().size(), std::size(kExpected));
    // Looking a name up ignores case, and both spellings must give the same object. Two null
    // results would also be equal, but the loop has already found the second spelling.
    EXPECT_EQ(findUpgrade(QStringLiteral("upgradecustomergroupcode")), findUpgrade(QStringLiteral("UpgradeCustomerGroupCode")));
    EXPECT_EQ(findUpgrade(QStringLiteral("NoSuchUpgrade")), nullptr);
}

// Covers what describe() does not print: the gate message, the flag for closing the database, and
// the two table rebuilds, which are declared in a type of their own.
TEST(Upgrades, SpecialStepsAreDeclared)
{
    // Dereferenced without a check, so renaming this upgrade would crash here and not merely fail.
    const StructureUpgrade &gate = *findUpgrade(QStringLiteral("CheckMultiCreditLimitVersion"));
    EXPECT_STREQ(gate.gateMessage, "You have run earlier version. Please contact vendor to continue.");
    EXPECT_TRUE(priceListUpgrade().closeDatabaseAfter);

    // This rebuild looks at a column by name and asks for its size, while the price list rebuild
    // below looks at a position and asks for a type.
    const TableRebuild &pending = pendingOrderRebuild();
    // Compares addresses: the rebuild must refer to the shared layout object itself, not to an
    // equal copy.
    EXPECT_EQ(pending.table.layout, &pendingOrderLayout());
    EXPECT_EQ(pending.opener, Opener::MasterWareHouse);
    EXPECT_STREQ(pending.probeColumn, "NumberTRN");
    EXPECT_EQ(pending.requiredSize, 20);
    // Ties the size asked for to the layout. If NumberTRN were widened in the layout alone, the
    // rebuild would still ask for 20 and this line would fail.
    EXPECT_EQ(pending.requiredSize, pendingOrderLayout().column(QStringLiteral("NumberTRN"))->size);
    EXPECT_STREQ(pending.twinBaseName, pendingOrderTwinLayout().baseName);
    EXPECT_STREQ(pending.creator, "CreatePendingOrderTable");

    const TableRebuild &prices = priceListRebuild();
    EXPECT_STREQ(prices.table.baseName, "ServerMasterPriceList");
    EXPECT_EQ(prices.opener, Opener::PriceListOnline);
    // With no column name to look for, the probe rests on the position and the required type
    // checked in the next two lines.
    EXPECT_EQ(prices.probeColumn, nullptr);
    EXPECT_EQ(prices.probePosition, 3);
    EXPECT_EQ(prices.requiredType, FieldType::Double);
    EXPECT_STREQ(prices.twinTail, "1");
    EXPECT_STREQ(prices.creator, "CreateServerMasterPriceList");
}

// A table made by its current creator already holds every column and index an
// upgrade adds, with the same type, size and index column, so the upgrades find
// their markers and leave it unchanged.
TEST(Upgrades, AgreeWithTheLayoutsTheCreatorsMake)
{
    // Failed ASSERT lines in this loop end the test for all the remaining upgrades as well, so one
    // run may not list every disagreement.
    for (const StructureUpgrade *u : allUpgrades()) {
        SCOPED_TRACE(u->name);
        // The other two kinds, AddIndexes and FillNulls, are expected without a marker and show
        // "-" in the table above.
        if (u->kind == UpgradeKind::AddColumns || u->kind == UpgradeKind::VersionGate) {
            ASSERT_NE(u->marker, nullptr);
            // Markers must be kept in lower case, because the check below lowers only the column
            // name before comparing: GroupCode becomes groupcode and then matches.
            EXPECT_EQ(QString::fromLatin1(u->marker), QString::fromLatin1(u->marker).toLower());
        }
        // An upgrade whose marker is not among its own columns would not leave behind the sign
        // that it has been applied. The version gate is exempt, as it adds no columns and its
        // marker outlettype only tests for one.
        if (u->kind == UpgradeKind::AddColumns) {
            bool markerAdded = false;
            for (const ColumnLayout &c : u->columns)
                markerAdded |= QString::fromLatin1(c.name).toLower() == QLatin1String(u->marker);
            EXPECT_TRUE(markerAdded) << "the marker is one of the added columns";
        }
        // Names are lowered on both sides, so a default may spell its column with different
        // capitals.
        QSet<QString> added;
        for (const ColumnLayout &c : u->columns)
            added.insert(QString::fromLatin1(c.name).toLower());
        for (const DefaultValue &d : u->defaults) {
            // A default that fills nulls must belong to a column the same upgrade adds. Defaults
            // written always are exempt: UpgradeStatusCheckMinCredit adds only MinCredit but also
            // sets StatusCheckPricedStock and StatusCheckByWareHouse. FillNulls is exempt because
            // it works on columns that already exist.
            if (d.when == WriteWhen::WhereNull && u->kind == UpgradeKind::AddColumns) {
                EXPECT_TRUE(added.contains(QString::fromLatin1(d.column).toLower())) << d.column;
            }
        }

        // Without this an upgrade with no tables would pass the loop below unchecked.
        ASSERT_FALSE(u->tables.empty());
        for (const UpgradeTable &t : u->tables) {
            // A table declared without a layout has nothing to be compared with, so the checks
            // below do not apply to it.
            if (!t.layout)
                continue;
            EXPECT_STREQ(t.baseName, t.layout->baseName);
            EXPECT_EQ(t.nameForm, t.layout->nameForm);
            if (u->marker) {
                // The marker is in lower case while the layouts use mixed case, so this relies on
                // column() ignoring case.
                EXPECT_NE(t.layout->column(QLatin1String(u->marker)), nullptr) << "marker " << u->marker;
            }
            for (const ColumnLayout &c : u->columns) {
                const ColumnLayout *l = t.layout->column(QLatin1String(c.name));
                ASSERT_NE(l, nullptr) << c.name;
                // Compares the short text of both columns, for example GroupCode:T12, so a
                // difference in name, type or size appears in the failure message.
                EXPECT_EQ(columnText(*l), columnText(c));
            }
            for (const DefaultValue &d : u->defaults)
                EXPECT_NE(t.layout->column(QLatin1String(d.column)), nullptr) << d.column;
            // The leading column and each further one must exist in the layout, or the index could
            // not be made on a table from the creator.
            for (const IndexLayout &i : u->indexes) {
                EXPECT_NE(t.layout->column(QLatin1String(i.column)), nullptr) << i.name;
                for (const char *further : i.thenBy)
                    EXPECT_NE(t.layout->column(QLatin1String(further)), nullptr) << i.name << " on " << further;
                // Upgrades add plain indexes only. A unique one could not be built on a table
                // whose rows already repeat a value.
                EXPECT_FALSE(i.primary || i.unique) << i.name;
                const IndexLayout *l = t.layout->index(QLatin1String(i.name));
                // The one exception to the rule above this test. Ndex19, Ndex20 and Ndex21 must be
                // absent from the RecordCard layout, so a new table receives them from this
                // upgrade. Adding them to the layout means removing this branch.
                if (QLatin1String(u->name) == QLatin1String("IndexRecordCardCallsType")) {
                    EXPECT_EQ(l, nullptr) << "the creator does not make " << i.name;
                } else {
                    ASSERT_NE(l, nullptr) << i.name;
                    EXPECT_STREQ(l->column, i.column);
                    EXPECT_EQ(l->thenBy, i.thenBy) << i.name;
                }
            }
        }
    }
}

// Every table of a year's history file that has indexes of the server's own
// gets them at the calendar arrival, from its own layout, under the name its
// creator gives it.
TEST(Upgrades, TheArrivalGivesEveryHistoryTableItsOwnIndexes)
{
    // Collects the layouts whose own indexes some upgrade adds. The first loop fills it and checks
    // each match, and the second looks for layouts left out.
    QSet<const TableLayout *> given;
    for (const StructureUpgrade *u : allUpgrades()) {
        for (const UpgradeTable &t : u->tables) {
            // Passes over tables without a layout or own indexes, upgrades of other kinds, and
            // those sharing no index name with the table's own. IndexRecordCardCallsType is
            // skipped by the last condition although it adds indexes to RecordCard. A single
            // shared name is enough to bring an upgrade under the full check below.
            if (!t.layout || t.layout->ownIndexes.empty() || u->kind != UpgradeKind::AddIndexes
                || std::none_of(u->indexes.begin(), u->indexes.end(), [&](const IndexLayout &i) {
                       // Comparing through string_view compares the characters; two plain char
                       // pointers would be compared by address.
                       return std::any_of(t.layout->ownIndexes.begin(), t.layout->ownIndexes.end(),
                                          [&](const IndexLayout &own) { return std::string_view(own.name) == i.name; });
                   }))
                continue;
            SCOPED_TRACE(u->name);
            EXPECT_EQ(u->opener, Opener::HistoryTRN);
            // Derives where the variable part of the table name must come from: a yearly table
            // takes the year of the working date, a table per period takes the current period
            // code, and any other form takes nothing.
            const NameSource source = t.layout->nameForm == NameForm::Year         ? NameSource::WorkingDateYear
                                      : t.layout->nameForm == NameForm::PeriodCode ? NameSource::CurrentPeriodCode
                                                                                   : NameSource::None;
            EXPECT_EQ(t.nameSource, source);
            // Must hold before the loop below, which uses one counter for both lists. It also
            // demands the complete set of own indexes, in the same order, from a single upgrade.
            ASSERT_EQ(u->indexes.size(), t.layout->ownIndexes.size()) << t.baseName;
            for (std::size_t i = 0; i < u->indexes.size(); ++i)
                EXPECT_STREQ(u->indexes[i].name, t.layout->ownIndexes[i].name) << t.baseName;
            // Reached once per table, so IndexCallStatisticsOwnReads enters three layouts, each of
            // which must have exactly its one index.
            given.insert(t.layout);
        }
    }
    // The reverse direction: a layout that gains own indexes without an upgrade to add them fails
    // here, as does one outside the history database.
    for (const TableLayout *layout : allLayouts())
        if (!layout->ownIndexes.empty()) {
            EXPECT_EQ(layout->database, Database::History) << layout->baseName;
            EXPECT_TRUE(given.contains(layout)) << layout->baseName;
        }
}

// Builds real table names from base name, variable part and suffix, in that order, with one
// example for each source of the variable part.
TEST(Upgrades, NameTheirTables)
{
    const QString suffix = QStringLiteral("ZDU");
    const StructureUpgrade &card = *findUpgrade(QStringLiteral("UpgradeRecordCardPeriode"));
    EXPECT_EQ(card.tables.front().nameSource, NameSource::WorkingDateYear);
    NameParts year;
    year.year = QStringLiteral("2007");
    // RecordCard, 2007 and ZDU give RecordCard2007ZDU; only the year is filled in, as this source
    // needs nothing else.
    EXPECT_EQ(card.tables.front().name(suffix, year), QLatin1String("RecordCard2007ZDU"));

    const StructureUpgrade &log = *findUpgrade(QStringLiteral("UpgradeServerLogFixQty"));
    // The server log is kept per period, so its name takes the whole code 20070104 and not just a
    // year.
    EXPECT_EQ(log.tables.front().nameSource, NameSource::CurrentPeriodCode);
    NameParts week;
    week.periodCode = QStringLiteral("20070104");
    EXPECT_EQ(log.tables.front().name(suffix, week), QLatin1String("CallsCycleServerLog20070104ZDU"));

    const StructureUpgrade &tax = *findUpgrade(QStringLiteral("UpgradeTaxIncrementalMethod"));
    // A fixed name needs no parts, so the second argument is left out. The blank in front of the
    // suffix must disappear: " ZDU" gives TaxInvoiceParameterZDU.
    EXPECT_EQ(tax.tables.front().name(QStringLiteral(" ZDU")), QLatin1String("TaxInvoiceParameterZDU"));
}

namespace {

// Reduces a sequence to its names in running order, so that a whole sequence can be compared as
// one line of text.
QStringList stepNames(const std::vector<UpgradeStep> &steps)
{
    QStringList names;
    for (const UpgradeStep &s : steps) {
        // A step is an upgrade, a rebuild or some other action, tested in that order. For the
        // last, only the text before the first colon is kept, behind "other:", so the description
        // after the colon can be reworded without failing the test.
        if (s.upgrade)
            names << QLatin1String(s.upgrade->name);
        else if (s.rebuild)
            names << QLatin1String(s.rebuild->name);
        else
            names << QStringLiteral("other:") + QString::fromLatin1(s.otherStep).section(QLatin1Char(':'), 0, 0);
    }
    return names;
}

} // namespace

TEST(UpgradeSequences, RunInTheOrderOfTheLoadAndOfTheCalendarArrival)
{
    // Some places in this order matter for the data. UpgradeStatusCheckMinCredit sets
    // StatusCheckByWareHouse, which the upgrade of that name adds, so it comes later.
    // ClearNullHoldColumns fills UserID, StatusCust and LastUpdate in two tables, so it follows
    // both upgrades that add them. RebuildPendingOrder comes after every upgrade that adds columns
    // to PendingOrder.
    EXPECT_EQ(stepNames(startUpSteps()).join(QLatin1Char(' ')),
              QLatin1String(
                  "IndexPendingOrderDates other:CheckDatabaseStructures other:EnsureTaxInvoiceParameter "
                  "other:EnsureConnectionSlots "
                  "UpgradeCustomerGroupCode UpgradeCustomerUserColumns CheckMultiCreditLimitVersion "
                  "UpgradeManPowerCanvassVan UpgradePendingOrderDivision UpgradeTaxDiscountColumns "
                  "UpgradeManPowerPersenAuthorized UpgradePotentialCustomer UpgradeUsersFilePersenAuthorized "
                  "UpgradeCreditNoteNumbers UpgradeTaxIncrementalMethod UpgradePendingOrderDiscounts "
                  "UpgradePendingOrderPricingMethods UpgradeTaxProtectProgramMaster UpgradePendingOrderFixQty "
                  "UpgradePendingOrderRekapStatus other:RemoveGeneralRowsFromMultiCredit other:RecountOutletPositions "
                  "UpgradeStatusCheckByWareHouse UpgradePendingOrderStockLocation UpgradeStatusCheckMinCredit "
                  "UpgradeMultiCreditHoldColumns ClearNullHoldColumns RebuildPendingOrder"));
    // Columns come before the indexes that use them: IndexRecordCardOwnReads needs Periode, which
    // UpgradeRecordCardPeriode adds three steps or more earlier. The price list likewise gets its
    // new columns before it is converted.
    EXPECT_EQ(stepNames(calendarArrivalSteps()).join(QLatin1Char(' ')),
              QLatin1String(
                  "UpgradePriceListColumns ConvertPriceListTable other:ConvertInternalPriceListTable "
                  "other:ReadClosingStatus "
                  "other:RepairIndexesHistory IndexRecordCardCallsType UpgradeRecordCardPeriode "
                  "UpgradeRecordCardDivision UpgradeRecordCardProgramNames UpgradeRecordCardDisplayCleanliness "
                  "IndexRecordCardOwnReads IndexOneMinuteReportOwnReads IndexProgressReportOwnReads "
                  "IndexCallStatisticsOwnReads "
                  "UpgradeServerLogDivision UpgradeServerLogDiscounts UpgradeServerLogFixQty "
                  "UpgradeServerLogRekapStatus UpgradeServerLogStockLocation IndexServerLogOwnReads"));

    // Every upgrade runs in exactly one of the two sequences, once.
    QStringList all = stepNames(startUpSteps()) + stepNames(calendarArrivalSteps());
    // Whole entries are compared, so a name that merely begins another is not counted. A count of
    // 0 means a declared upgrade that neither sequence runs, and 2 one that was listed twice.
    for (const StructureUpgrade *u : allUpgrades())
        EXPECT_EQ(all.count(QLatin1String(u->name)), 1) << u->name;
}

} // namespace upgrades_test
