// The weekly call log of the history database: one row per logged call result
// (successful sales calls, supervisor calls, market audits), all kinds sharing
// one table per week and one running row number. Its names, order, types and
// widths are a stored format: the history listings, the pending orders and the
// index repair read it, and the structure upgrades bring older tables to it.
#include "schema/LayoutBuilders.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

namespace cc::schema {

using namespace build;

const TableLayout &callsCycleServerLogLayout()
{
    static const TableLayout layout = [] {
        std::vector<ColumnLayout> columns{
            single("NoUrut"), date("DateTRN"), text("NumberTRN", 20), text("CallsType", 20),
            text("CallsResults", 20), text("Reason", 20), text("Division", 12), text("OutletCode", 12),
            text("OutletType", 12), text("CallsBy", 12), date("SPDate"), text("SPNumber", 12),
            text("ItemCode", 12), single("OrderQty"), text("Package", 12), integer("SatuanPembagi"),
            single("PriceSet"), single("PriceTax"), single("PersenDiscount"), dbl("FixDiscount"),
            text("BonusCode", 12), text("BonusPackage", 12), single("BonusQty"), integer("BonusPricedItem"),
            integer("BonusSatuanPembagi"), integer("BonusRelateToSalesQty"), integer("BonusContainedSmallUnit"),
            integer("TermOfPayment"), integer("PaymentMethod"), text("AccessConfirmedNumber", 12)};
        static const char *const discounts[] = {"Disc1", "Disc2",  "Disc3",  "Disc4",  "Disc5",
                                                "Disc6", "Disc7",  "Disc8",  "Disc9",  "Disc10",
                                                "Disc11", "Disc12", "Disc13", "Disc14"};
        for (const char *name : discounts)
            columns.push_back(dbl(name));
        columns.insert(columns.end(), {integer("DiscBeforeTaxMethod"), integer("InvoiceIncludeBonus"),
                                       integer("IncrementalMethod"), dbl("BonusPrice"), dbl("FixQty"),
                                       integer("ProtectProgram"), integer("RekapStatus"),
                                       text("StockLocation", 20)});
        // No Ndex2: the stored tables never had one.
        TableLayout l{kServerLogBaseName,
                      std::move(columns),
                      {index("Ndex", "NumberTRN"), index("Ndex1", "SPNumber"), index("Ndex3", "ItemCode"),
                       index("Ndex4", "OutletCode"), index("Ndex5", "NoUrut"), index("Ndex6", "Division")},
                      NameForm::PeriodCode,
                      Database::History};
        l.zeroLengthText = true;
        // The week's log of one salesman (all of it, or one day's): no
        // declared index has CallsBy. With the day and the number after it,
        // the index alone gives the listing its rows' ids in its order.
        l.ownIndexes = {indexOn("CallsByDateTRNNumberTRN", "CallsBy", {"DateTRN", "NumberTRN"})};
        return l;
    }();
    return layout;
}

} // namespace cc::schema
