// The service-level row of one order run: the longest stretch of consecutive
// rows of a customer's order calls with the same item (Code) and order
// (SPNumber), both compared trimmed and exactly. 510 characters in 24 columns:
// the run's first row (order, date, item, unit, contents, divisor), the ordered,
// delivered, returned, outstanding, lost and pending quantities, the days to
// deliver, the item's service movements, the payment block (payments, giros,
// their cancellations, denials and clearings, the days to pay; blanks unless
// the run is its order's last), the run's last caller and outlet, the customer.
#pragma once

#include "platform/text/FixedRecord.h"

#include <QString>

namespace cc::engine {
class Recordset;
}

namespace cc::reports::history {

class OrderRunReads;

inline constexpr auto kOrderFulfilmentRow = cc::text::consecutiveFields({
    {"SPNumber", 20}, {"DateTRN", 20}, {"Code", 20}, {"UnitOfProduct", 20}, {"ContainedSmallUnit", 20},
    {"SatuanPembagi", 20}, {"Ordered", 20}, {"Delivered", 20}, {"DaysToDeliver", 20}, {"Returned", 20},
    {"Outstanding", 20}, {"Lost", 20}, {"Pending", 20}, {"ServiceOut", 20}, {"ServiceIn", 20},
    {"Payment", 20}, {"Giro", 20}, {"GiroCancelled", 20}, {"GiroDenied", 20}, {"GiroCleared", 20},
    {"DaysToPay", 20}, {"CallsBy", 20}, {"DescCode", 20}, {"CustomerName", 50},
});
static_assert(cc::text::layoutLength(kOrderFulfilmentRow) == 510);

struct OrderRunContext {
    const OrderRunReads &reads;
    QString outletCode;    // the customer's code, trimmed
    QString customerName;  // as it stands in the name block
    double workingDay;     // the working date's day number
};

// The row of the run that begins at the current row of `orders`; leaves
// `orders` on the run's last row.
QString orderFulfilmentRow(const OrderRunContext &context, cc::engine::Recordset &orders);

// A whole-number quantity total with one more contribution, halves to even.
qint32 addQuantity(qint32 total, double contribution);
// Calendar days from one day number to another (times ignored), 0 when negative.
qint32 daysBetween(double from, double to);

} // namespace cc::reports::history
