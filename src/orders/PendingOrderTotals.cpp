/*
 * Computes order totals from lines already read, without touching the database. Both functions
 * make one pass and differ in rounding: customerTotal rounds at every line, itemOutstanding only
 * in its reported average.
 */
#include "orders/PendingOrderTotals.h"

#include "platform/text/Numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cc::orders {

namespace {

// Clamps to the 32-bit range, so 2147483648 becomes 2147483647; infinity and NaN become 0, as
// converting them to an integer is undefined.
qint32 toQuantity(double value)
{
    const double r = text::roundHalfEven(value);
    constexpr double lowest = std::numeric_limits<qint32>::min();
    constexpr double highest = std::numeric_limits<qint32>::max();
    return std::isfinite(r) ? qint32(std::clamp(r, lowest, highest)) : 0;
}

} // namespace

CustomerTotal customerTotal(const std::vector<PendingLine> &lines)
{
    CustomerTotal total;
    for (const PendingLine &l : lines) {
        const double q = l.orderQty;
        total.quantity = toQuantity(double(total.quantity) + q * l.satuanPembagi);
        // Takes the tax out of the price. Quantity 3, price 110, tax 10, discount 5 percent plus
        // 10: net 100, discount 25, amount 275, with tax 302.50.
        const double net = l.priceSet / ((100 + l.priceTax) / 100);
        const double discount = q * net * l.persenDiscount / 100 + l.fixDiscount;
        const double amount = q * net - discount;
        total.value += text::roundHalfEven(amount + l.priceTax / 100 * amount, 2);
    }
    return total;
}

ItemOutstanding itemOutstanding(const std::vector<PendingLine> &lines, int unitFlag)
{
    ItemOutstanding figures;
    double inSmallUnits = 0;
    double ratios = 0;
    for (const PendingLine &l : lines) {
        inSmallUnits += l.orderQty * l.satuanPembagi;
        ratios += l.satuanPembagi;
        if (!l.numberTrn.isEmpty())
            figures.count += 1;
    }
    // Also catches an empty list, which would otherwise divide by zero below.
    if (figures.count == 0)
        return {};
    const double average = ratios / double(lines.size());
    // Divides by the unrounded average: 2 x 10 and 2 x 15 give 50 / 12.5 = 4, though the reported
    // average is 12.
    figures.quantity = unitFlag == 0 && average != 0 ? inSmallUnits / average : inSmallUnits;
    figures.average = text::roundHalfEven(average);
    return figures;
}

} // namespace cc::orders
