// The arithmetic of the pending-order totals: the value and small-unit quantity an
// outlet (or item) still has on order, and an item's outstanding figures for the
// inventory report.
#pragma once

#include "orders/PendingOrderTable.h"

#include <vector>

namespace cc::orders {

struct CustomerTotal {
    double value = 0;   // the lines' discounted amounts with their tax, each rounded to cents
    qint32 quantity = 0; // OrderQty x SatuanPembagi, whole after each line (halves to even)
};

// Over the lines given (the caller selects those with OrderQty above 0). PriceSet
// includes the tax of PriceTax percent; the discount is PersenDiscount of the net
// amount plus FixDiscount.
CustomerTotal customerTotal(const std::vector<PendingLine> &lines);

struct ItemOutstanding {
    double count = 0;    // lines with a NumberTRN
    double quantity = 0; // in small units, or in order units (divided by the average) for unit flag 0
    double average = 0;  // average SatuanPembagi, whole (halves to even)
};

// Over every line of the item, whatever its status or quantity.
ItemOutstanding itemOutstanding(const std::vector<PendingLine> &lines, int unitFlag);

} // namespace cc::orders
