/*
 * Turns one audit record into a price row: the tag is checked, then the outlet and the price list
 * are looked up, and sellingPricesOf works out the two prices without touching a database. Nothing
 * is written here; saving the returned row is left to the caller.
 */
#include "calls/checklists/SellingOutPrices.h"

#include "calls/CallRecord.h"
#include "calls/checklists/CheckListRecords.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "schema/Layouts.h"

#include <cmath>

namespace cc::calls::checklists {

namespace {

// The item-info section's fields the prices take.
constexpr text::FieldSpec kItemInfo[] = {{"ProductCode", 341, 20}, {"AuditedUnit", 361, 20}, {"AuditedPrice", 441, 20}};
// Gaps are allowed, such as 381 to 440 between the unit and the price; two fields sharing
// characters would stop the build.
static_assert(text::fieldsDoNotOverlap(kItemInfo));

// A price of 1 for 8 contained units is 0.125 and gives 0.12.
double perSmallestUnit(double price, double containedSmallUnit)
{
    if (containedSmallUnit == 0)
        return 0;
    const double each = price / containedSmallUnit;
    // A quotient that overflows, or comes from a non-finite price, becomes 0 instead of reaching
    // the table.
    return std::isfinite(each) ? text::roundHalfEven(each, 2) : 0;
}

QString unitName(const QString &unit)
{
    return text::trimBlanks(unit).toLower();
}

} // namespace

SellingPrices sellingPricesOf(const std::optional<PriceListEntry> &entry, std::optional<int> priceType,
                              const QString &auditedUnit, double auditedPrice)
{
    SellingPrices prices;
    if (!entry)
        return prices;
    // The range is tested before the array is indexed; an unset price leaves selling-in at 0.
    if (priceType && *priceType >= 0 && *priceType < int(entry->prices.size()) && entry->prices[*priceType])
        prices.sellingIn = perSmallestUnit(*entry->prices[*priceType], entry->containedSmallUnit);
    const QString unit = unitName(auditedUnit);
    // Tested first, so a product whose two units have the same name gets the divided price.
    if (unit == unitName(entry->unitInReport))
        prices.sellingOut = perSmallestUnit(auditedPrice, entry->containedSmallUnit);
    else if (unit == unitName(entry->smallestUnit))
        prices.sellingOut = auditedPrice;
    return prices;
}

std::optional<CallRow> sellingOutPriceRow(engine::Database &current, const QString &record, int periodMonth)
{
    const text::FixedRecord head(kCallHead, record);
    if (head.trimmed("KindTag") != kItemInfoTag)
        return std::nullopt;
    const QString outletCode = head.trimmed("OutletCode");
    const std::optional<AuditedOutlet> outlet = auditedOutlet(current, outletCode);
    if (!outlet || outlet->salesman.isEmpty())
        return std::nullopt;
    const text::FixedRecord item(kItemInfo, record);
    const QString productCode = item.trimmed("ProductCode");
    const PriceListLookUp priceList = priceListEntry(current, productCode);
    // A missing price list ends without a row, while a product absent from an existing list still
    // gets one with both prices 0.
    if (!priceList.tableFound)
        return std::nullopt;
    const SellingPrices prices
        = sellingPricesOf(priceList.entry, outlet->priceType, item.field("AuditedUnit"), item.number("AuditedPrice"));

    CallRow row;
    row.set("Period", periodMonth)
        .set("OutletCode", outletCode)
        .set("SalesmanCode", outlet->salesman)
        .set("ProductCode", productCode)
        .set("SellingOut", prices.sellingOut)
        .set("SellingIn", prices.sellingIn);
    fitToLayout(row, schema::productSellingOutPriceLayout());
    return row;
}

} // namespace cc::calls::checklists
