// The wire texts of the listings of the weekly call log: the request behind
// "@@GetCCLogFromServerLogPeriod@@" and "@@GetOrderListingFromServerLogPeriod@@",
// the 1020-character row of one log row (51 columns of 20) and the 450-character
// line of one order with its customer's address.
#pragma once

#include "platform/text/FixedRecord.h"
#include "reports/history/CustomerTable.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace cc::engine {
class Recordset;
}

namespace cc::reports::history {

inline constexpr QStringView kSendingCCLogFromServer = u"@@SendingCCLogFromServer@@";
inline constexpr QStringView kEOF_CCLogFromServer = u"@@EOF-CCLogFromServer@@";
inline constexpr QStringView kSendingOrderListingFromServer = u"@@SendingOrderListingFromServer@@";
inline constexpr QStringView kEOF_OrderListingFromServer = u"@@EOF-OrderListingFromServer@@";

inline constexpr auto kServerLogRequest = cc::text::consecutiveFields(
    {{"PeriodCode", 20}, {"DateFlag", 20}, {"Date", 20}, {"FilterField", 20}, {"FilterValue", 20}});

// The column a filter field code compares (1 CallsType ... 9 Division); nothing
// for 0 and for every code outside 1 to 9.
std::optional<QString> serverLogFilterColumn(double code);
// The order listing's own numbering (1 OutletType ... 5 Division).
std::optional<QString> orderListingFilterColumn(double code);

inline constexpr auto kOrderListingLine = cc::text::consecutiveFields({
    {"DateTRN", 20}, {"NumberTRN", 20}, {"SPNumber", 20}, {"OutletCode", 20}, {"OutletType", 20}, {"Blank", 20},
    {"Name", 50}, {"Address1", 50}, {"Address2", 50}, {"City", 20}, {"Region", 20}, {"Country", 20}, {"Zip", 20},
    {"Phone1", 20}, {"Phone2", 20}, {"Fax", 20}, {"CallsBy", 20}, {"Division", 20},
});
static_assert(cc::text::layoutLength(kOrderListingLine) == 450);

// The row text of the current log row. A column without a value, or missing
// from an older week's table, gives blanks; FixQty, ProtectProgram and
// RekapStatus give 0 instead.
QString serverLogRow(const cc::engine::Recordset &rows);

// The order line of the current log row and its customer (blanks without one).
QString orderListingLine(const cc::engine::Recordset &rows, const std::optional<CustomerContact> &customer);

} // namespace cc::reports::history
