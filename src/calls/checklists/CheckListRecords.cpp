/*
 * Holds the constant tables that drive both kinds of check-list and the look-ups into them. The
 * card rows and the log row are built from these tables, so the order of the column names decides
 * which slot of the record lands in which column. The look-ups hand out references and pointers
 * into the constants, which stay valid while the program runs.
 */
#include "calls/checklists/CheckListRecords.h"

#include "schema/Creators.h"
#include "schema/Layouts.h"

#include <stdexcept>

namespace cc::calls::checklists {

namespace {

// A reason position of 541 is slot index 10, since 341 + 20 * 10 = 541: the eleventh name,
// AnyComplaintFound in the relation section. The closing nullptr marks a twelfth slot that is not
// read. The first section fills all twelve slots and logs a blank reason.
const CheckListKind kSupervisorCall{
    CallKind::SupervisorCall,
    u"SPVCalls",
    &schema::spvCallsRecordCardLayout,
    &schema::CreateRecordCardSPVCall,
    {{{u"@@SpvCallCapable@@",
       u"PV Check",
       0,
       "SvConfirmSection1",
       {"JoinCallWith", "OpeningSpeech", "SalesSpeech", "OutletFamiliarity", "StockChecked", "DisplayControl",
        "StressingOnDrive", "NewProductOffer", "CallTimingControl", "VehicleCondition", "VehicleLoadMajor",
        "VehicleStockFifo"}},
      {u"@@SpvCallRelation@@",
       u"CR Check",
       541,
       "SvConfirmSection2",
       {"MeetPerson", "OwnerAttention", "AnyPending", "OwnerAttitude", "ShareOfBusiness", "AnyHopeToGrow",
        "LengthOfCall", "CallStatus", "SpvCall", "InformalDryCall", "AnyComplaintFound", nullptr}},
      {u"@@SpvCallCondition@@",
       u"Own Product",
       541,
       "SvConfirmSection3",
       {"ProductVisibility", "SellingPriceFound", "SpaceDomination", "DisplayCleanLinessCheck", "DisplayLocationCheck",
        "TypeOfDisp1Check", "TypeOfDisp2Check", "NoOfDisp1Check", "NoOfDisp2Check", "MostOfEDCheck",
        "ProgramImplementedFound", nullptr}}}},
};

// The capable section must stay first, because the log row recognises it by its place in the
// array. Position 561 is slot index 11, the twelfth name, so the item-info reason repeats what the
// card stores in AnyComplaintFound.
const CheckListKind kMarketAudit{
    CallKind::MarketAudit,
    u"Market Audit",
    &schema::mktAuditRecordCardLayout,
    &schema::CreateRecordCardMKTAudit,
    {{{u"@@MktAdtCapable@@",
       u"Outlet Cap Check",
       541,
       "SvConfirmSec1",
       {"MeetPerson", "OutletBuilding", "OutletSize", "OutletKeeper", "OutletStyle", "BusinessLine",
        "TotalSalesCapacity", "OwnSalesCapacity", "TodayARPosition", "PaymentAttitude", "OutSourceInfo", nullptr}},
      {kItemInfoTag,
       u"Own Product Info",
       561,
       "SvConfirmSec2",
       {"ItemCode", "UnitOfProduct", "RemainStock", "GoodStock", "BadStock", "SellingPriceFound", "Disp1Found",
        "Disp2Found", "NoOfDisp1Found", "NoOfDisp2Found", "MostOfEDFound", "AnyComplaintFound"}},
      {u"@@MktAdtCompInfo@@",
       u"Comp-Info Check",
       561,
       "SvConfirmSec3",
       {"CompItemCode", "CompUnitOfProduct", "CompRemainStock", "CompGoodStock", "CompBadStock",
        "CompSellingPriceFound", "CompEstimateSalesVol", "CompDisp1Found", "CompDisp2Found", "CompNoOfDisp1Found",
        "CompNoOfDisp2Found", "AnyProgramImplemented"}}}},
};

} // namespace

const CheckListKind &checkListKind(CallKind kind)
{
    switch (kind) {
    case CallKind::SupervisorCall:
        return kSupervisorCall;
    case CallKind::MarketAudit:
        return kMarketAudit;
    case CallKind::Sales:
        break;
    }
    // Reached for a sales call and for a value outside the enumeration; both are errors of the
    // calling code, not of the record.
    throw std::logic_error("a sales call has no check-list");
}

// The pointer leads into the kind's own array and nullptr is an ordinary answer, so callers have
// to test it.
const CheckListSection *cardSectionOf(const CheckListKind &kind, const QString &tag)
{
    for (const CheckListSection &section : kind.sections)
        if (tag == section.tag)
            return &section;
    return nullptr;
}

// "@@SPVCALLRELATION@@" finds the relation section here, while cardSectionOf answers nullptr for
// it.
const CheckListSection *logSectionOf(const CheckListKind &kind, const QString &tag)
{
    const QString lower = tag.toLower();
    for (const CheckListSection &section : kind.sections)
        if (lower == section.tag.toString().toLower())
            return &section;
    return nullptr;
}

} // namespace cc::calls::checklists
