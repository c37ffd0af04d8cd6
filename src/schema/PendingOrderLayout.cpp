// The pending-order table of the current database and its temporary twin, which
// has the same columns and indexes and differs only in name.
#include "schema/LayoutBuilders.h"
#include "schema/Layouts.h"

namespace cc::schema {

using namespace build;

namespace {

// Both tables come from this one function, so a column added here reaches the table and its twin
// together and their column order cannot drift apart.
TableLayout pendingOrder(const char *baseName)
{
    // The 20 characters of NumberTRN are also the requiredSize in pendingOrderRebuild, which
    // probes this column; change the two together. NoUrut is a single here, while the sub-route
    // sequence declares it as an integer.
    return {baseName,
            {single("NoUrut"), date("DateTRN"), text("NumberTRN", 20), text("OutletCode", 12),
             text("CallsBy", 12), date("SPDate"), text("SPNumber", 12), text("ItemCode", 12),
             single("OrderQty"), text("Package", 12), integer("SatuanPembagi"), single("PriceSet"),
             single("PriceTax"), single("PersenDiscount"), dbl("FixDiscount"), text("BonusCode", 12),
             text("BonusPackage", 12), single("BonusQty"), integer("BonusPricedItem"),
             integer("BonusSatuanPembagi"), integer("BonusRelateToSalesQty"),
             integer("BonusContainedSmallUnit"), integer("TermOfPayment"), integer("PaymentMethod"),
             integer("OrderStatus"), text("AccessConfirmedNumber", 12), date("PlanToDelivery"),
             text("Division", 12),
             dbl("Disc1"), dbl("Disc2"), dbl("Disc3"), dbl("Disc4"), dbl("Disc5"), dbl("Disc6"),
             dbl("Disc7"), dbl("Disc8"), dbl("Disc9"), dbl("Disc10"), dbl("Disc11"), dbl("Disc12"),
             dbl("Disc13"), dbl("Disc14"),
             integer("DiscBeforeTaxMethod"), integer("InvoiceIncludeBonus"), integer("IncrementalMethod"),
             dbl("BonusPrice"), dbl("FixQty"), integer("ProtectProgram"), integer("RekapStatus"),
             text("StockLocation", 20)},
            // There is no Ndex2: the index repair and the upgrades rely on these names.
            {index("Ndex", "NumberTRN"), index("Ndex1", "SPNumber"), index("Ndex3", "ItemCode"),
             index("Ndex4", "OutletCode"), index("Ndex5", "NoUrut"), index("Ndex6", "SPDate"),
             index("Ndex7", "DateTRN"), index("Ndex8", "Division")}};
}

} // namespace

// The rebuild takes its table from this layout, so a new base name or column here carries over to
// it.
const TableLayout &pendingOrderLayout()
{
    static const TableLayout layout = pendingOrder("PendingOrder");
    return layout;
}

const TableLayout &pendingOrderTwinLayout()
{
    // The same name stands as a literal, twinBaseName, in pendingOrderRebuild; renaming only one
    // of them would leave the rebuild and this layout speaking of different tables.
    static const TableLayout layout = pendingOrder("tmpPendingOrder");
    return layout;
}

const TableLayout &movingControlLayout()
{
    // Code is 20 characters here, against 12 for ItemCode and the other codes of the pending
    // order. The table has no twin and shares nothing with pendingOrder above.
    static const TableLayout layout{
        "ServerMasterMovingControl",
        {text("Code", 20), text("Description", 50), integer("LongMoving")},
        {index("Ndex", "Code")},
    };
    return layout;
}

} // namespace cc::schema
