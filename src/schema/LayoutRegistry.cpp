// The lists of the declared table layouts.
#include "schema/Layouts.h"

namespace cc::schema {

// Built on the first call and then shared. Nothing here removes duplicates, so a layout that a
// group list already brings in must not be named again on its own.
const std::vector<const TableLayout *> &dataLayouts()
{
    // Filling the list inside a function, through accessors, keeps it independent of the order in
    // which source files initialise their globals.
    static const std::vector<const TableLayout *> all = [] {
        std::vector<const TableLayout *> l{&subRouteSequenceLayout()};
        // begin and end come from two separate calls, which works only because the accessor
        // returns a reference to one lasting list. Returned by value, the iterators would belong
        // to different vectors.
        l.insert(l.end(), geographyLayouts().begin(), geographyLayouts().end());
        l.insert(l.end(), codeTableLayouts().begin(), codeTableLayouts().end());
        l.insert(l.end(), {&customerGroupLayout(), &divisionLayout(), &customerBGLayout(),
                           &manPowerLevel1ExecutiveLayout(), &manPowerLevel2Layout(),
                           &manPowerLevel3Layout(), &manPowerLayout(), &subRouteSalesmanInUseLayout(), &pendingOrderLayout(),
                           &pendingOrderTwinLayout(), &movingControlLayout(), &customerLayout(), &customerMultiCreditLayout(),
                           &customerTaxPropertiesLayout(), &internalCustomerLayout(),
                           &internalCustomerTaxPropertiesLayout(), &assignedItemLayout(),
                           &signaturePropertiesLayout(), &deliveryAddressLayout(), &usersLayout(), &documentLayout(),
                           &productCompetitorLayout()});
        l.insert(l.end(), outletPositionLayouts().begin(), outletPositionLayouts().end());
        l.insert(l.end(), {&salesRecordCardLayout(), &spvCallsRecordCardLayout(),
                           &mktAuditRecordCardLayout(), &oneMinuteReportLayout(),
                           &oneMinuteProgressReportLayout(), &customersLoyaltyLayout(),
                           &productSellingOutPriceLayout(), &totalCallsLayout(),
                           &customerMonthlyCardLayout(), &productProfitabilityLayout(),
                           &salesTrendYearLayout(), &callsCycleServerLogLayout()});
        l.insert(l.end(), {&priceListLayout(), &internalPriceListLayout(), &priceListLogLayout(),
                           &internalPriceListLogLayout(), &approvalLayout()});
        return l;
    }();
    return all;
}

const std::vector<const TableLayout *> &programLayouts()
{
    static const std::vector<const TableLayout *> all = [] {
        // A copy, so the insertions below leave the shared calendar list as it is.
        std::vector<const TableLayout *> l = calendarLayouts();
        l.insert(l.end(), {&computerSetupLayout(), &screenPositionLayout(), &confirmNumberLayout(),
                           &taxInvoiceParameterLayout(), &invoiceParameterPropertiesLayout(),
                           &statusCheckPricedStockLayout(), &verifiedRemainingCreditLayout(),
                           &verifiedOpenOutletCountersLayout()});
        l.insert(l.end(), accessDateLayouts().begin(), accessDateLayouts().end());
        return l;
    }();
    return all;
}

// Joins the two lists above, data tables first. A new layout belongs in exactly one of them: added
// to neither it is absent here, added to both it appears twice.
const std::vector<const TableLayout *> &allLayouts()
{
    static const std::vector<const TableLayout *> all = [] {
        // Calling the two accessors here makes sure their lists are complete before they are
        // copied, whichever list a caller asks for first.
        std::vector<const TableLayout *> l = dataLayouts();
        l.insert(l.end(), programLayouts().begin(), programLayouts().end());
        return l;
    }();
    return all;
}

} // namespace cc::schema
