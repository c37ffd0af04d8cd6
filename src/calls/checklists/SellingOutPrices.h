// Selling-out prices of market audits: an item-info section ("@@MktAdtItemInfo@@"
// exactly) reports the price at which the outlet sells one of the company's
// products and the unit it is for. It becomes a price per smallest unit (the
// selling-out price) beside the outlet's list price per smallest unit (the
// selling-in price), one row per period, outlet, the outlet's salesman and
// product in the year's "ProductSellingOutPrice" table.
#pragma once

#include "calls/CallRow.h"
#include "calls/checklists/SellingInSourceTables.h"

#include <optional>

namespace cc::engine {
class Database;
}

namespace cc::calls::checklists {

struct SellingPrices {
    double sellingOut = 0;
    double sellingIn = 0;
};

// The prices of an audit of a product (none: not in the price list, both 0).
// Selling-in: the price of the price-type position k (`Price(k+1)`, k 0 to 9;
// any other position gives 0) divided by `ContainedSmallUnit`, to two decimals
// with a half to the even neighbour. Selling-out, by the audited unit compared
// without letter case: the reporting unit gives the audited price divided and
// rounded the same, the smallest unit the audited price as sent, any other 0.
// A `ContainedSmallUnit` of 0 gives 0 where it divides.
SellingPrices sellingPricesOf(const std::optional<PriceListEntry> &entry, std::optional<int> priceType,
                              const QString &auditedUnit, double auditedPrice);

// The row the audit record stores, its columns checked (CallRecordRefused when a
// code does not fit); none when the record is no item-info section, the outlet
// is unknown or has no salesman, or the customer master or the price list is
// missing. Reads the current database only.
std::optional<CallRow> sellingOutPriceRow(engine::Database &current, const QString &record, int periodMonth);

} // namespace cc::calls::checklists
