// The three record-card tables of a year's history database: sales, supervisor
// calls and market audits. NoUrut is Single in all three.
#include "schema/LayoutBuilders.h"
#include "schema/Layouts.h"

namespace cc::schema {

using namespace build;

const TableLayout &salesRecordCardLayout()
{
    // 71 columns, 13 indexes. The calendar arrival adds Ndex19 (CallsType),
    // Ndex20 (PriceType) and Ndex21 (StockLocation) afterwards; the creator does
    // not make them (see historyUpgrades()).
    static const TableLayout layout = [] {
        TableLayout l{
            "RecordCard",
            {single("NoUrut"), text("Code", 12), date("DateTRN"), text("ConfirmNumberTRN", 12),
             integer("CallsType"), text("CallsBy", 12), date("RefDate"), text("RefNumber", 20),
             dbl("CreditLimit"), dbl("CreditRemains"), date("SPDate"), text("SPNumber", 12),
             integer("CallsResult"), integer("MeetPerson"), text("UnitOfProduct", 20),
             integer("ContainedSmallUnit"), integer("SatuanPembagi"), single("RemainStock"),
             single("GoodStock"), single("BadStock"), text("ReasonNotToBuy", 20), integer("TypeCall"),
             integer("Payment"), text("StockLocation", 12), single("SalesVolume"), integer("TermOfPayment"),
             single("PriceSet"), single("PriceTax"), text("PriceType", 12), integer("AnyDiscount"),
             integer("AnyDiscountInPercent"), single("DiscountInPercent"), integer("AnyDiscountInFix"),
             dbl("DiscountInFix"), integer("AnyBonus"), integer("AnyBonusPricedItem"),
             integer("AnyBonusNonPricedItem"), text("BonusCode", 12), text("BonusPackage", 12),
             single("BonusQty"), integer("BonusUnit"), integer("OrderStatus"), integer("ComprehensiveCall"),
             text("Display1", 20), text("Display2", 20), text("Display3", 20), integer("NoOfDisplay1"),
             integer("NoOfDisplay2"), integer("NoOfDisplay3"), integer("DisplayCleanliness"),
             single("SellingPrice"), date("MostOfExpiredDate"), text("CompetitorCode", 20),
             text("CompDisplay1", 20), text("CompDisplay2", 20), integer("CompNoOfDisplay1"),
             integer("CompNoOfDisplay2"), integer("CompDisplayCleanLiness"), single("CompSellingPrice"),
             single("CompEstimateSalesVol"), text("AnyCompProgram", 20), integer("TimeOutCall"),
             text("DescKey", 6), text("DescCode", 12), integer("Periode"), text("Division", 12),
             text("ProgramNameBonus", 15), text("ProgramNameDiscount", 15), text("ProgramNameDiscountFIX", 15),
             text("ProgramNameDiscountAccum", 220), text("ProgramNameDiscountFIXAccum", 220)},
            {index("Ndex", "Code"), index("Ndex1", "DateTRN"), index("Ndex2", "ConfirmNumberTRN"),
             index("Ndex3", "RefDate"), index("Ndex4", "RefNumber"), index("Ndex5", "NoUrut"),
             index("Ndex6", "DescKey"), index("Ndex7", "DescCode"), index("Ndex8", "Periode"),
             index("Ndex9", "Division"), index("Ndex10", "ProgramNameBonus"),
             index("Ndex11", "ProgramNameDiscount"), index("Ndex12", "ProgramNameDiscountFIX")},
            NameForm::Year,
            Database::History,
        };
        // A period figure's reads name the period and the call type, a
        // salesman's also the salesman; a customer's reads (the record cards,
        // the service level, a figure's deliveries and service movements of
        // one outlet) name the outlet and a call type, often the period too.
        // Every row is a call of one of a few types, so CallsType alone
        // (Ndex19) narrows nothing, and no declared index has CallsBy. The
        // customer's index ends with the period, so that a read of one
        // order's deliveries in a period (once per order of a level-0
        // figure) finds that period's rows alone, not the outlet's whole
        // year; it is made last: where a read names the outlet and the period
        // and both match as many of its conditions, the engine takes the
        // index made last, and the outlet's rows are the fewer. It replaces
        // the customer's index of two columns that earlier files have.
        l.ownIndexes = {indexOn("PeriodeCallsTypeCallsBy", "Periode", {"CallsType", "CallsBy"}),
                        indexOn("DescCodeCallsTypePeriode", "DescCode", {"CallsType", "Periode"})};
        l.retiredOwnIndexes = {"DescCodeCallsType"};
        return l;
    }();
    return layout;
}

namespace {

// The five indexes shared by the supervisor-call and market-audit cards.
std::vector<IndexLayout> callCardIndexes()
{
    return {index("Ndex", "ReferenceDate"), index("Ndex1", "ReferenceNumber"), index("Ndex2", "NoUrut"),
            index("Ndex3", "DescKey"), index("Ndex4", "DescCode")};
}

} // namespace

const TableLayout &spvCallsRecordCardLayout()
{
    // 45 columns. SellingPriceFound is Integer here, Single in the audit card.
    static const TableLayout layout{
        "SPVCallsRecordCard",
        {single("NoUrut"), date("ReferenceDate"), text("ReferenceNumber", 20), text("CallsBy", 12),
         text("OutletCode", 12), text("OutletType", 12), text("DescKey", 6), text("DescCode", 12),
         // "@@SpvCallCapable@@"
         integer("JoinCallWith"), integer("OpeningSpeech"), integer("SalesSpeech"),
         integer("OutletFamiliarity"), integer("StockChecked"), integer("DisplayControl"),
         integer("StressingOnDrive"), integer("NewProductOffer"), integer("CallTimingControl"),
         integer("VehicleCondition"), integer("VehicleLoadMajor"), integer("VehicleStockFifo"),
         text("SvConfirmSection1", 12),
         // "@@SpvCallRelation@@"
         integer("MeetPerson"), integer("OwnerAttention"), integer("AnyPending"), integer("OwnerAttitude"),
         integer("ShareOfBusiness"), integer("AnyHopeToGrow"), integer("LengthOfCall"),
         integer("CallStatus"), integer("SpvCall"), integer("InformalDryCall"),
         text("AnyComplaintFound", 20), text("SvConfirmSection2", 12),
         // "@@SpvCallCondition@@"
         integer("ProductVisibility"), integer("SellingPriceFound"), integer("SpaceDomination"),
         integer("DisplayCleanLinessCheck"), integer("DisplayLocationCheck"), text("TypeOfDisp1Check", 20),
         text("TypeOfDisp2Check", 20), integer("NoOfDisp1Check"), integer("NoOfDisp2Check"),
         date("MostOfEDCheck"), text("ProgramImplementedFound", 20), text("SvConfirmSection3", 12)},
        callCardIndexes(),
        NameForm::Year,
        Database::History,
    };
    return layout;
}

const TableLayout &mktAuditRecordCardLayout()
{
    // 46 columns. UnitOfProduct is Text(12) here, Text(20) in the sales card.
    static const TableLayout layout{
        "MKTAuditRecordCard",
        {single("NoUrut"), date("ReferenceDate"), text("ReferenceNumber", 20), text("CallsBy", 12),
         text("OutletCode", 12), text("OutletType", 12), text("DescKey", 6), text("DescCode", 12),
         // "@@MktAdtCapable@@"
         integer("MeetPerson"), integer("OutletBuilding"), integer("OutletSize"), integer("OutletKeeper"),
         integer("OutletStyle"), integer("BusinessLine"), single("TotalSalesCapacity"),
         single("OwnSalesCapacity"), dbl("TodayARPosition"), integer("PaymentAttitude"),
         text("OutSourceInfo", 20), text("SvConfirmSec1", 12),
         // "@@MktAdtItemInfo@@"
         text("ItemCode", 12), text("UnitOfProduct", 12), single("RemainStock"), single("GoodStock"),
         single("BadStock"), single("SellingPriceFound"), text("Disp1Found", 12), text("Disp2Found", 12),
         integer("NoOfDisp1Found"), integer("NoOfDisp2Found"), date("MostOfEDFound"),
         text("AnyComplaintFound", 20), text("SvConfirmSec2", 12),
         // "@@MktAdtCompInfo@@"
         text("CompItemCode", 12), text("CompUnitOfProduct", 12), single("CompRemainStock"),
         single("CompGoodStock"), single("CompBadStock"), single("CompSellingPriceFound"),
         single("CompEstimateSalesVol"), text("CompDisp1Found", 12), text("CompDisp2Found", 12),
         integer("CompNoOfDisp1Found"), integer("CompNoOfDisp2Found"), text("AnyProgramImplemented", 20),
         text("SvConfirmSec3", 12)},
        callCardIndexes(),
        NameForm::Year,
        Database::History,
    };
    return layout;
}

} // namespace cc::schema
