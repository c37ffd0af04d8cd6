// The declared layouts against the tables as the system defines them: columns in
// order with type and text size, indexes in order with column and primary flag.
// Expected layouts are written compactly: "Name:T12" Text(12), ":I" Integer,
// ":L" Long, ":S" Single, ":D" Double, ":DT" Date; "Ndex:Code!" a primary index.
#include "schema/Layouts.h"
#include "schema/LayoutText.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace layouts_test {

using namespace cc::schema;
using cc::engine::FieldType;
using cc::schema::test::columnText;

namespace {

// Gives the columns as one string in declared order, so a single comparison covers order, name,
// type and text size, and a failing check prints both lists whole. A Text column of size 12 named
// Code comes out as "Code:T12". A non-text column with a size takes the other branch: Distance
// with size 4 would read "Distance:size4?", which no expected list contains, so the comparison
// fails.
QString describeColumns(const TableLayout &layout)
{
    QStringList parts;
    for (const ColumnLayout &c : layout.columns) {
        // A size on a non-text column would be a declaration fault of its own.
        if (c.type != FieldType::Text && c.size != 0)
            parts << QStringLiteral("%1:size%2?").arg(QLatin1String(c.name)).arg(c.size);
        else
            parts << columnText(c);
    }
    // The separator is exactly one space, so the expected literals need one space between entries.
    // That is why the string pieces below end in a space wherever the list goes on in the next
    // piece.
    return parts.join(QLatin1Char(' '));
}

// Gives each index as name, column and flags, in declared order. A primary index on Code named
// Ndex reads "Ndex:Code!". A unique one adds "u"; no expected list carries that mark, so declaring
// any listed table's index unique makes its comparison fail. A layout with no indexes gives an
// empty string.
QString describeIndexes(const TableLayout &layout)
{
    QStringList parts;
    // The four values go into one arg() call, which fills all the places in a single pass, so text
    // from a name is never taken for a place marker.
    for (const IndexLayout &i : layout.indexes)
        parts << QStringLiteral("%1:%2%3%4")
                     .arg(QLatin1String(i.name), QLatin1String(i.column), i.primary ? QStringLiteral("!") : QString(),
                          i.unique ? QStringLiteral("u") : QString());
    return parts.join(QLatin1Char(' '));
}

// One row of expectations for one table. The layout is held by reference, so the checks read the
// declared object and not a copy of it.
struct Expected {
    const TableLayout &layout;
    // The name without its suffix. It does not identify a row by itself: "RecordCard" stands in
    // two rows, once with the Year form and once with YearPeriod.
    const char *baseName;
    NameForm form;
    // Stated for each row because it does not follow from the name form: all rows with a year in
    // their form are History here, but so are CustomersLoyalty, TotalCalls and
    // ProductSellingOutPrice, which are Plain.
    Database database;
    // Compared character by character, case included, so the spelling of a column is part of what
    // is checked, even though look-ups by name ignore case.
    const char *columns;
    // An empty string is a real expectation: the table must declare no index at all.
    const char *indexes;
};

// Written once for the Area and SubRoute rows. The levels between them are tied to it by the
// shared-shape test, which compares each level with the first. PotentialCustomer has to stay last:
// the start-up upgrade test builds older tables without it and expects the upgraded table to equal
// the declared one.
const char *const kGeographyColumns =
    "Code:T12 Name:T25 Scope1:T50 Scope2:T50 UnderArea:T20 UnderDepo:T20 UnderStockPoint:T20 UnderRoute:T20 "
    "HandleBySalesman:T20 Distance:I PotentialCustomer:L";
// Only the index on Code is primary. The other five are plain, so many rows may share a salesman
// or a parent unit.
const char *const kGeographyIndexes =
    "Ndex:Code! Ndex1:HandleBySalesman Ndex2:UnderArea Ndex3:UnderDepo Ndex4:UnderStockPoint Ndex5:UnderRoute";
// Division has its own text in the table below, because it carries a Contact column between
// Description and Stamp.
const char *const kCodeColumns = "Code:T12 Description:T50 Stamp:T50";
// Close to the code tables but not interchangeable with them: the second column is Name, not
// Description, and Stamp is 54 characters wide, not 50.
const char *const kLevelColumns = "Code:T12 Name:T50 Stamp:T54";
// Used for both PendingOrder and tmpPendingOrder, so the two cannot drift apart in columns without
// a failing row. The columns from Division to the end are the ones the start-up test leaves out of
// its old table, and NumberTRN at 20 characters is the width that test expects after the rebuild
// from 12.
const char *const kPendingOrderColumns =
    "NoUrut:S DateTRN:DT NumberTRN:T20 OutletCode:T12 CallsBy:T12 SPDate:DT SPNumber:T12 ItemCode:T12 OrderQty:S "
    "Package:T12 SatuanPembagi:I PriceSet:S PriceTax:S PersenDiscount:S FixDiscount:D BonusCode:T12 "
    "BonusPackage:T12 BonusQty:S BonusPricedItem:I BonusSatuanPembagi:I BonusRelateToSalesQty:I "
    "BonusContainedSmallUnit:I TermOfPayment:I PaymentMethod:I OrderStatus:I AccessConfirmedNumber:T12 "
    "PlanToDelivery:DT Division:T12 Disc1:D Disc2:D Disc3:D Disc4:D Disc5:D Disc6:D Disc7:D Disc8:D Disc9:D "
    "Disc10:D Disc11:D Disc12:D Disc13:D Disc14:D DiscBeforeTaxMethod:I InvoiceIncludeBonus:I "
    "IncrementalMethod:I BonusPrice:D FixQty:D ProtectProgram:I RekapStatus:I StockLocation:T20";
// The numbering goes from Ndex1 to Ndex3. The gap belongs to the layout, and the look-up test at
// the end of this namespace relies on it by expecting nothing for Ndex2. No index is primary, not
// even the one on NumberTRN, so several rows may carry the same number.
const char *const kPendingOrderIndexes =
    "Ndex:NumberTRN Ndex1:SPNumber Ndex3:ItemCode Ndex4:OutletCode Ndex5:NoUrut Ndex6:SPDate Ndex7:DateTRN "
    "Ndex8:Division";
// Shared by the SPVCallsRecordCard and MKTAuditRecordCard rows. Both tables open with the same
// eight columns, NoUrut to DescCode, and all five indexed columns lie among them; what follows
// differs from table to table.
const char *const kCallCardIndexes = "Ndex:ReferenceDate Ndex1:ReferenceNumber Ndex2:NoUrut Ndex3:DescKey Ndex4:DescCode";
// After KeyCode come three groups of totals: unmarked, NPL and Drive. The counts are Single, the
// volumes and returns Double. TotalOpenOutlets stands only in the unmarked group, so that one has
// seven columns and the others six, which makes twenty with the key.
const char *const kOutletPositionColumns =
    "KeyCode:T20 TotalOpenOutlets:S TotalCalls:S TotalEffCall:S TotalNotCall:S TotalTimeOutCall:S TotalVolume:D "
    "TotalReturn:D TotalCallsNPL:S TotalEffCallNPL:S TotalNotCallNPL:S TotalTimeOutCallNPL:S TotalVolumeNPL:D "
    "TotalReturnNPL:D TotalCallsDrive:S TotalEffCallDrive:S TotalNotCallDrive:S TotalTimeOutCallDrive:S "
    "TotalVolumeDrive:D TotalReturnDrive:D";

// The layout functions are called while this array is initialised, before any test body runs, so
// they must not depend on anything a test sets up. Of the layouts that share a shape only some
// members are listed: two geography levels, two code tables and two outlet positions. The
// shared-shape test carries the result to the others. The order of the rows has no meaning.
const Expected kExpected[] = {
    {subRouteSequenceLayout(), "SubRouteSequence", NameForm::NodeCode, Database::Current,
     "NoUrut:I OutletCode:T12 RegistrationType:I LastUpdate:T20", "Ndex:NoUrut"},
    {geographyLayout(GeographyLevel::Area), "ServerGeographicArea", NameForm::Plain, Database::Current,
     kGeographyColumns, kGeographyIndexes},
    {geographyLayout(GeographyLevel::SubRoute), "ServerGeographicSubRoute", NameForm::Plain, Database::Current,
     kGeographyColumns, kGeographyIndexes},
    {codeTableLayout(CodeTable::PriceType), "ServerMasterPriceType", NameForm::Plain, Database::Current,
     kCodeColumns, "Ndex:Code"},
    {codeTableLayout(CodeTable::InternalOutletType), "ServerMasterInternalOutletType", NameForm::Plain,
     Database::Current, kCodeColumns, "Ndex:Code"},
    {divisionLayout(), "ServerMasterDivision", NameForm::Plain, Database::Current,
     "Code:T12 Description:T50 Contact:T20 Stamp:T50", "Ndex:Code"},
    {customerBGLayout(), "ServerMasterCustomerBG", NameForm::Plain, Database::Current,
     "Code:T12 GroupCode:T12 BGNumber:T20 BGName:T50 Amounted:D ReceivedDate:DT ValidThru:DT Stamp:T20",
     "Ndex:Code Ndex1:GroupCode Ndex2:BGNumber"},
    {manPowerLevel1ExecutiveLayout(), "ServerMasterManPowerLevel1Executive", NameForm::Plain, Database::Current,
     kLevelColumns, "Ndex:Code"},
    {manPowerLevel3Layout(), "ServerMasterManPowerLevel3", NameForm::NodeCode, Database::Current, kLevelColumns,
     "Ndex:Code"},
    {manPowerLayout(), "ServerMasterManPower", NameForm::Plain, Database::Current,
     "Code:T12 Name:T25 Address1:T50 Address2:T50 City:T20 Region:T20 Country:T20 Zip:T12 HomePhone:T20 "
     "MobilePhone:T20 Fax:T20 EmailAddress:T50 WebAddress:T50 ManPowerTitle:T25 BankName:T50 Account1:T25 "
     "Account2:T25 COACode:T15 COAName:T50 ReferencePerson:T20 HomePhoneRP:T20 MobilePhoneRP:T20 Stamp:T54 "
     "ManPowerPassword:T12 CanvassVan:T12 PersenAuthorized:D",
     "Ndex:Code! Ndex1:CanvassVan"},
    {pendingOrderLayout(), "PendingOrder", NameForm::Plain, Database::Current, kPendingOrderColumns,
     kPendingOrderIndexes},
    {pendingOrderTwinLayout(), "tmpPendingOrder", NameForm::Plain, Database::Current, kPendingOrderColumns,
     kPendingOrderIndexes},
    {customerLayout(), "ServerMasterCustomer", NameForm::Plain, Database::Current,
     "Code:T12 Name:T25 Address1:T50 Address2:T50 City:T20 Region:T20 Country:T20 Zip:T12 Phone1:T20 Phone2:T20 "
     "Fax:T20 EmailAddress:T50 WebAddress:T50 ContactPerson:T20 Position:T25 HomePhone:T20 MobilePhone:T20 "
     "CreditTerm:I CreditLimit:D BankName:T50 Account1:T25 Account2:T25 COACode:T15 COAName:T50 DailyCC:I "
     "DailyIntervalCC:I WeeklyCC:I WeeklyIntervalCC:I MonthlyCC:I MonthlyIntervalCC:I LastDateCallCycle:DT "
     "DailyCollectCycle:I DailyIntervalCollectCycle:I WeeklyCollectCycle:I WeeklyIntervalCollectCycle:I "
     "MonthlyCollectCycle:I MonthlyIntervalCollectCycle:I LastDateCollection:DT UnderSubRouteCode:T20 "
     "HandleBySalesman:T20 HandleByCollector:T20 HandleByDeliveryMan:T20 OutletType:T12 CreditRemains:D "
     "ActivateAssignCapability:I RecordStatus:I SecondCC1:T200 SecondCC2:T200 SecondCC3:T220 GroupCode:T12 "
     "Division:T12 UserID:T20 StatusCust:I LastUpdate:DT",
     "Ndex:Code! Ndex1:HandleBySalesman Ndex2:HandleByCollector Ndex3:HandleByDeliveryMan Ndex4:UnderSubRouteCode "
     "Ndex5:ActivateAssignCapability Ndex6:OutletType Ndex7:GroupCode Ndex8:Division"},
    {customerMultiCreditLayout(), "ServerMasterCustomerMultiCreditLimitETC", NameForm::Plain, Database::Current,
     "Code:T12 OutletType:T12 GroupCode:T20 Description:T50 HandleBySalesman:T12 UnderSubRouteCode:T20 "
     "SecondCC1:T200 SecondCC2:T200 SecondCC3:T220 CreditTerm:I CreditLimit:D CreditRemains:D BGRatio:D "
     "HasDownLine:I Installment:I IntallmentInterval:I UserID:T20 StatusCust:I LastUpdate:DT",
     "Ndex:Code Ndex1:GroupCode Ndex2:HandleBySalesman Ndex3:UnderSubRouteCode Ndex4:OutletType"},
    {customerTaxPropertiesLayout(), "ServerMasterCustomerTaxProperties", NameForm::Plain, Database::Current,
     "Code:T12 Name:T50 Address1:T50 Address2:T50 City:T20 Region:T20 Country:T20 Zip:T20 AssignTaxCode:T20 "
     "TaxAssignNumber:T50 TaxAssingDate:T50 TaxProperty1:T50 TaxProperty2:T50",
     "Ndex:Code!"},
    {usersLayout(), "CCUsersFile", NameForm::Plain, Database::Current,
     "UserID:T20 Description:T50 UserPassword:T20 UserHint:T50 UserHintAnswer:T20 UserMasterKey:T1 LastUpdate:DT "
     "PersenAuthorized:D",
     "Ndex:UserID"},
    {documentLayout(), "ServerMasterDocument", NameForm::Plain, Database::Current,
     "DocumentCode:T20 DocumentName:T50 Description:T50 DocDate:DT", "Ndex:DocumentCode"},
    {productCompetitorLayout(), "ServerMasterProductCompetitor", NameForm::Plain, Database::Current,
     "Code:T20 Name:T50 Description:T50 GroupProduct:T20", "Ndex:Code"},
    {movingControlLayout(), "ServerMasterMovingControl", NameForm::Plain, Database::Current,
     "Code:T20 Description:T50 LongMoving:I", "Ndex:Code"},
    {statusCheckPricedStockLayout(), "MasterStatusCheckPricedStock", NameForm::Plain, Database::Current,
     "StatusCheckPricedStock:I StatusCheckByWareHouse:I MinCredit:D", ""},
    {outletPositionLayout(OutletLevel::Level2), "OutletPositionLevel2", NameForm::NodeCode, Database::Current,
     kOutletPositionColumns, "Ndex:KeyCode!"},
    {outletPositionLayout(OutletLevel::LevelExecutive), "OutletPositionLevelExecutive", NameForm::Plain,
     Database::Current, kOutletPositionColumns, "Ndex:KeyCode!"},
    {salesRecordCardLayout(), "RecordCard", NameForm::Year, Database::History,
     "NoUrut:S Code:T12 DateTRN:DT ConfirmNumberTRN:T12 CallsType:I CallsBy:T12 RefDate:DT RefNumber:T20 "
     "CreditLimit:D CreditRemains:D SPDate:DT SPNumber:T12 CallsResult:I MeetPerson:I UnitOfProduct:T20 "
     "ContainedSmallUnit:I SatuanPembagi:I RemainStock:S GoodStock:S BadStock:S ReasonNotToBuy:T20 TypeCall:I "
     "Payment:I StockLocation:T12 SalesVolume:S TermOfPayment:I PriceSet:S PriceTax:S PriceType:T12 "
     "AnyDiscount:I AnyDiscountInPercent:I DiscountInPercent:S AnyDiscountInFix:I DiscountInFix:D AnyBonus:I "
     "AnyBonusPricedItem:I AnyBonusNonPricedItem:I BonusCode:T12 BonusPackage:T12 BonusQty:S BonusUnit:I "
     "OrderStatus:I ComprehensiveCall:I Display1:T20 Display2:T20 Display3:T20 NoOfDisplay1:I NoOfDisplay2:I "
     "NoOfDisplay3:I DisplayCleanliness:I SellingPrice:S MostOfExpiredDate:DT CompetitorCode:T20 "
     "CompDisplay1:T20 CompDisplay2:T20 CompNoOfDisplay1:I CompNoOfDisplay2:I CompDisplayCleanLiness:I "
     "CompSellingPrice:S CompEstimateSalesVol:S AnyCompProgram:T20 TimeOutCall:I DescKey:T6 DescCode:T12 "
     "Periode:I Division:T12 ProgramNameBonus:T15 ProgramNameDiscount:T15 ProgramNameDiscountFIX:T15 "
     "ProgramNameDiscountAccum:T220 ProgramNameDiscountFIXAccum:T220",
     "Ndex:Code Ndex1:DateTRN Ndex2:ConfirmNumberTRN Ndex3:RefDate Ndex4:RefNumber Ndex5:NoUrut Ndex6:DescKey "
     "Ndex7:DescCode Ndex8:Periode Ndex9:Division Ndex10:ProgramNameBonus Ndex11:ProgramNameDiscount "
     "Ndex12:ProgramNameDiscountFIX"},
    {spvCallsRecordCardLayout(), "SPVCallsRecordCard", NameForm::Year, Database::History,
     "NoUrut:S ReferenceDate:DT ReferenceNumber:T20 CallsBy:T12 OutletCode:T12 OutletType:T12 DescKey:T6 "
     "DescCode:T12 JoinCallWith:I OpeningSpeech:I SalesSpeech:I OutletFamiliarity:I StockChecked:I "
     "DisplayControl:I StressingOnDrive:I NewProductOffer:I CallTimingControl:I VehicleCondition:I "
     "VehicleLoadMajor:I VehicleStockFifo:I SvConfirmSection1:T12 MeetPerson:I OwnerAttention:I AnyPending:I "
     "OwnerAttitude:I ShareOfBusiness:I AnyHopeToGrow:I LengthOfCall:I CallStatus:I SpvCall:I InformalDryCall:I "
     "AnyComplaintFound:T20 SvConfirmSection2:T12 ProductVisibility:I SellingPriceFound:I SpaceDomination:I "
     "DisplayCleanLinessCheck:I DisplayLocationCheck:I TypeOfDisp1Check:T20 TypeOfDisp2Check:T20 "
     "NoOfDisp1Check:I NoOfDisp2Check:I MostOfEDCheck:DT ProgramImplementedFound:T20 SvConfirmSection3:T12",
     kCallCardIndexes},
    {mktAuditRecordCardLayout(), "MKTAuditRecordCard", NameForm::Year, Database::History,
     "NoUrut:S ReferenceDate:DT ReferenceNumber:T20 CallsBy:T12 OutletCode:T12 OutletType:T12 DescKey:T6 "
     "DescCode:T12 MeetPerson:I OutletBuilding:I OutletSize:I OutletKeeper:I OutletStyle:I BusinessLine:I "
     "TotalSalesCapacity:S OwnSalesCapacity:S TodayARPosition:D PaymentAttitude:I OutSourceInfo:T20 "
     "SvConfirmSec1:T12 ItemCode:T12 UnitOfProduct:T12 RemainStock:S GoodStock:S BadStock:S SellingPriceFound:S "
     "Disp1Found:T12 Disp2Found:T12 NoOfDisp1Found:I NoOfDisp2Found:I MostOfEDFound:DT AnyComplaintFound:T20 "
     "SvConfirmSec2:T12 CompItemCode:T12 CompUnitOfProduct:T12 CompRemainStock:S CompGoodStock:S "
     "CompBadStock:S CompSellingPriceFound:S CompEstimateSalesVol:S CompDisp1Found:T12 CompDisp2Found:T12 "
     "CompNoOfDisp1Found:I CompNoOfDisp2Found:I AnyProgramImplemented:T20 SvConfirmSec3:T12",
     kCallCardIndexes},
    {oneMinuteReportLayout(), "OneMinuteReport", NameForm::Year, Database::History,
     "ReportDate:DT ReportWeek:I ReportPeriod:I ReportCode:T12 CustomerCode:T12 UserID:T12 Theme:I MeetWith:T20 "
     "Subject:T100 SAStrength:T200 SAWeakness:T200 SAOpportunity:T200 SAThreat:T200 Summary:T100 "
     "ActionPlan1:T100 ActionPlan2:T100 ActionPlan3:T100 ActionPlan4:T100 ActionPlan5:T100",
     "Ndex:ReportDate Ndex1:ReportWeek Ndex2:ReportPeriod Ndex3:ReportCode Ndex4:CustomerCode Ndex5:Theme "
     "Ndex6:MeetWith"},
    {oneMinuteProgressReportLayout(), "OneMinuteProgressReport", NameForm::Year, Database::History,
     "ReportDate:DT ReportWeek:I ReportPeriod:I ReportCode:T12 CustomerCode:T12 UserID:T12 ProgressReport:T100",
     "Ndex:ReportDate Ndex1:ReportWeek Ndex2:ReportPeriod Ndex3:ReportCode Ndex4:CustomerCode"},
    {customersLoyaltyLayout(), "CustomersLoyalty", NameForm::Plain, Database::History,
     "Period:I OutletCode:T12 SalesmanCode:T12", "Ndex:Period Ndex1:OutletCode Ndex2:SalesmanCode"},
    {productSellingOutPriceLayout(), "ProductSellingOutPrice", NameForm::Plain, Database::History,
     "Period:I OutletCode:T12 ProductCode:T12 SalesmanCode:T12 SellingOut:D SellingIn:D",
     "Ndex:Period Ndex1:OutletCode Ndex2:SalesmanCode Ndex3:ProductCode"},
    {totalCallsLayout(), "TotalCalls", NameForm::Plain, Database::History,
     "Period:I SalesmanCode:T12 ProductCode:T12 TotalCalls:D NotSuccessCalls:D TimeOutCalls:D",
     "Ndex:Period Ndex1:SalesmanCode Ndex2:ProductCode"},
    {customerMonthlyCardLayout(), "RecordCard", NameForm::YearPeriod, Database::History,
     "CustCode:T12 DescKey:T6 DescCode:T12 TotalCalls:S TotalEffCall:S TotalNotCall:S TotalTimeOutCall:S "
     "TotalVolume:D TotalReturn:D EndingStockInOutlet:S EndingStockDate:DT SatuanKemasan:I",
     "Ndex:CustCode Ndex1:DescKey Ndex2:DescCode"},
    {productProfitabilityLayout(), "ProductProfitability", NameForm::LeadingYearPeriod, Database::History,
     "ItemCode:T20 ItemName:T50 PrincipalCode:T20 GroupProduct:T20 SalesVolume:D SalesValue:D ReturnVolume:D "
     "ReturnValue:D BonusVolume:D BonusValue:D SalesCOGS:D ReturnCOGS:D BonusCOGS:D",
     "Ndex:ItemCode Ndex1:PrincipalCode Ndex2:GroupProduct"},
    {salesTrendYearLayout(), "SalesTrendYear", NameForm::Year, Database::History,
     "KeyCode:T20 SmallestUnit:T20 DescKey:T6 DescCode:T12 ContainedSmallUnit:I UnitInReport:T20 Period1:D "
     "Period2:D Period3:D Period4:D Period5:D Period6:D Period7:D Period8:D Period9:D Period10:D Period11:D "
     "Period12:D",
     "Ndex:KeyCode Ndex1:DescKey Ndex2:DescCode"},
    {taxInvoiceParameterLayout(), "TaxInvoiceParameter", NameForm::Plain, Database::Current,
     "CompanyName:T50 Address1:T50 Address2:T50 City:T20 Region:T20 Country:T20 Zip:T20 AssignTaxCode:T20 "
     "NumberStart:T20 NumberEnd:T20 NumberUsed:D TaxAssignNumber:T50 TaxAssingDate:T50 TaxProperty1:T50 "
     "TaxProperty2:T50 DiscountBeforeTaxMethod:I InvoiceIncludeBonus:I CNNumberStart:T20 CNNumberEnd:T20 "
     "CNNumberUsed:D IncrementalMethod:I ProtectProgramMaster:I",
     ""},
    {invoiceParameterPropertiesLayout(), "InvoiceParameterProperties", NameForm::Plain, Database::Current,
     "FixDiscountPercent:D LastUpdate:DT UserID:T20 ComputerID:T20 Parameter1:I Parameter2:D Parameter3:I", ""},
};

} // namespace

// Each row is checked with EXPECT and not ASSERT, so one table that differs does not hide the
// state of those after it, and a single run lists every difference.
TEST(Layouts, MatchTheTablesAsDefined)
{
    for (const Expected &e : kExpected) {
        // Puts the table's name into each failure message. Without it a failed form or database
        // check would show only two enum values. For the two RecordCard rows the trace is the
        // same, and the values themselves must tell them apart.
        SCOPED_TRACE(e.baseName);
        // Both sides are C strings, so the comparison must look at the characters; EXPECT_EQ would
        // compare the two addresses.
        EXPECT_STREQ(e.layout.baseName, e.baseName);
        EXPECT_EQ(e.layout.nameForm, e.form);
        EXPECT_EQ(e.layout.database, e.database);
        // A changed size is enough to fail: SecondCC3 declared with 200 characters would give
        // "SecondCC3:T200" against the expected "SecondCC3:T220". Two columns that change places
        // fail as well.
        EXPECT_EQ(describeColumns(e.layout), QLatin1String(e.columns));
        EXPECT_EQ(describeIndexes(e.layout), QLatin1String(e.indexes));
    }
}

// Extends the row-by-row test to the family members it does not list. Every member must equal the
// first, and at least one member of each family is checked against a written list, so all of them
// are tied to that list. For outlet positions the link is indirect: the first member is the
// sub-route table, while the written rows are Level2 and LevelExecutive.
TEST(Layouts, SharedLayoutsHaveOneShapeAndTheirOwnNames)
{
    const std::vector<const TableLayout *> *families[] = {&geographyLayouts(), &codeTableLayouts(),
                                                          &outletPositionLayouts()};
    for (const auto *family : families) {
        // front() needs a family with at least one member. The first one is then also compared
        // with itself in the loop, which costs nothing and keeps the loop plain.
        const TableLayout &first = *family->front();
        for (const TableLayout *l : *family) {
            SCOPED_TRACE(l->baseName);
            EXPECT_EQ(describeColumns(*l), describeColumns(first));
            EXPECT_EQ(describeIndexes(*l), describeIndexes(first));
        }
    }
    // The order counts as well as the names, since the loop below compares by position: entry 0
    // must be the area and entry 4 the sub-route.
    const char *geography[] = {"ServerGeographicArea", "ServerGeographicDepo", "ServerGeographicStockPoint",
                               "ServerGeographicRoute", "ServerGeographicSubRoute"};
    // An ASSERT, because the loop indexes the list by the size of the array above; with fewer
    // layouts it would read past the end. When it fails, the rest of this test is skipped.
    ASSERT_EQ(geographyLayouts().size(), std::size(geography));
    for (size_t i = 0; i < std::size(geography); ++i)
        EXPECT_STREQ(geographyLayouts()[i]->baseName, geography[i]);

    // These run the other way round from the geography list: sub-route first and area fifth, then
    // the salesman, the executive level, and levels 1 and 2. An index into one list therefore does
    // not select the same level in the other.
    const char *outletPositions[] = {"OutletPositionSubRoute", "OutletPositionRoute", "OutletPositionStockPoint",
                                     "OutletPositionDepo", "OutletPositionArea", "OutletPositionSalesman",
                                     "OutletPositionLevelExecutive", "OutletPositionLevel1", "OutletPositionLevel2"};
    ASSERT_EQ(outletPositionLayouts().size(), std::size(outletPositions));
    for (size_t i = 0; i < std::size(outletPositions); ++i)
        EXPECT_STREQ(outletPositionLayouts()[i]->baseName, outletPositions[i]);

    // Division's columns are checked against written text in the first test, so equality here
    // fixes the customer group's columns too. Only columns are compared, not the indexes.
    EXPECT_EQ(describeColumns(customerGroupLayout()), describeColumns(divisionLayout()));
    EXPECT_STREQ(customerGroupLayout().baseName, "ServerMasterCustomerGroup");
    // Level 2 has no row in the table of expectations, so its columns and name form are checked
    // here. It takes a node code in its name as level 3 does, whereas the level 1 executive table
    // is Plain.
    EXPECT_EQ(describeColumns(manPowerLevel2Layout()), QLatin1String(kLevelColumns));
    EXPECT_EQ(manPowerLevel2Layout().nameForm, NameForm::NodeCode);
}

// Both look-ups return a pointer to the declared entry, or null when no name matches. The checks
// cover a hit in another case and a miss, for columns and for indexes.
TEST(Layouts, LookUpColumnsAndIndexesWithoutRegardToCase)
{
    const TableLayout &spv = spvCallsRecordCardLayout();
    // Must stop the test on null, because the next line reads through the pointer.
    ASSERT_NE(spv.column(QStringLiteral("SPVCall")), nullptr);  // the writers spell it so
    // The entry keeps its declared spelling whatever the caller wrote: asking for "SPVCall" yields
    // "SpvCall".
    EXPECT_STREQ(spv.column(QStringLiteral("SPVCall"))->name, "SpvCall");
    EXPECT_EQ(spv.column(QStringLiteral("NoSuchColumn")), nullptr);
    ASSERT_NE(pendingOrderLayout().index(QStringLiteral("NDEX3")), nullptr);
    EXPECT_STREQ(pendingOrderLayout().index(QStringLiteral("NDEX3"))->column, "ItemCode");
    // Shows that the number in an index name is not a position. Counting from 0, place 2 in the
    // list is held by Ndex3, yet the name Ndex2 finds nothing.
    EXPECT_EQ(pendingOrderLayout().index(QStringLiteral("Ndex2")), nullptr);
}

} // namespace layouts_test
