// Call statistics of the history database of the current period's year.
#include "schema/LayoutBuilders.h"
#include "schema/Layouts.h"

namespace cc::schema {

using namespace build;

namespace {

// The figures of one salesman read his rows of a period, the company's all
// rows of the period; the period's index (Ndex, a number) alone would pass
// over every other salesman's rows of it.
IndexLayout salesmanInPeriod()
{
    // Period leads, so the index also serves a read that names the period alone. Its name keeps
    // clear of "Ndex", which TableLayout reserves for the stored format's indexes.
    return indexOn("PeriodSalesmanCode", "Period", {"SalesmanCode"});
}

} // namespace

// Built at the first call and kept for the program's life, so the returned reference stays valid
// and callers share one object.
const TableLayout &customersLoyaltyLayout()
{
    // The lambda lets ownIndexes be set by name; it stands after dataSuffix and zeroLengthText in
    // TableLayout, which so keep their defaults.
    static const TableLayout layout = [] {
        TableLayout l{
            "CustomersLoyalty",
            {integer("Period"), text("OutletCode", 12), text("SalesmanCode", 12)},
            {index("Ndex", "Period"), index("Ndex1", "OutletCode"), index("Ndex2", "SalesmanCode")},
            NameForm::Plain,
            Database::History,
        };
        l.ownIndexes = {salesmanInPeriod()};
        return l;
    }();
    return layout;
}

// Index numbers do not follow the column order: Ndex2 is SalesmanCode and Ndex3 ProductCode,
// though the product's column comes first. In TotalCalls the salesman's index is Ndex1.
const TableLayout &productSellingOutPriceLayout()
{
    static const TableLayout layout = [] {
        TableLayout l{
            "ProductSellingOutPrice",
            {integer("Period"), text("OutletCode", 12), text("ProductCode", 12), text("SalesmanCode", 12),
             dbl("SellingOut"), dbl("SellingIn")},
            {index("Ndex", "Period"), index("Ndex1", "OutletCode"), index("Ndex2", "SalesmanCode"),
             index("Ndex3", "ProductCode")},
            NameForm::Plain,
            Database::History,
        };
        l.ownIndexes = {salesmanInPeriod()};
        return l;
    }();
    return layout;
}

// The Plain form puts no year or period in the stored name, so rows of different periods share the
// table and differ in Period.
const TableLayout &totalCallsLayout()
{
    static const TableLayout layout = [] {
        TableLayout l{
            "TotalCalls",
            {integer("Period"), text("SalesmanCode", 12), text("ProductCode", 12), dbl("TotalCalls"),
             dbl("NotSuccessCalls"), dbl("TimeOutCalls")},
            {index("Ndex", "Period"), index("Ndex1", "SalesmanCode"), index("Ndex2", "ProductCode")},
            NameForm::Plain,
            Database::History,
        };
        l.ownIndexes = {salesmanInPeriod()};
        return l;
    }();
    return layout;
}

// For period 3 of 2024 tableName() gives RecordCard202403 plus the suffix; matches() tells it from
// the yearly RecordCard2024 by the count of digits, six against four.
const TableLayout &customerMonthlyCardLayout()
{
    // Named like the sales record card but with the two-digit period after the
    // year: "RecordCard" + yyyy + pp + suffix.
    static const TableLayout layout{
        "RecordCard",
        {text("CustCode", 12), text("DescKey", 6), text("DescCode", 12), single("TotalCalls"),
         single("TotalEffCall"), single("TotalNotCall"), single("TotalTimeOutCall"), dbl("TotalVolume"),
         dbl("TotalReturn"), single("EndingStockInOutlet"), date("EndingStockDate"),
         integer("SatuanKemasan")},
        {index("Ndex", "CustCode"), index("Ndex1", "DescKey"), index("Ndex2", "DescCode")},
        NameForm::YearPeriod,
        Database::History,
    };
    return layout;
}

// The digits lead here: period 3 of 2024 is 202403ProductProfitability plus the suffix, a name
// that needs the brackets of quotedName() in a statement.
const TableLayout &productProfitabilityLayout()
{
    static const TableLayout layout{
        "ProductProfitability",
        {text("ItemCode", 20), text("ItemName", 50), text("PrincipalCode", 20), text("GroupProduct", 20),
         dbl("SalesVolume"), dbl("SalesValue"), dbl("ReturnVolume"), dbl("ReturnValue"),
         dbl("BonusVolume"), dbl("BonusValue"), dbl("SalesCOGS"), dbl("ReturnCOGS"), dbl("BonusCOGS")},
        {index("Ndex", "ItemCode"), index("Ndex1", "PrincipalCode"), index("Ndex2", "GroupProduct")},
        NameForm::LeadingYearPeriod,
        Database::History,
    };
    return layout;
}

// One table holds a whole year, with a column for each of twelve periods instead of a row per
// period.
const TableLayout &salesTrendYearLayout()
{
    static const TableLayout layout{
        "SalesTrendYear",
        {text("KeyCode", 20), text("SmallestUnit", 20), text("DescKey", 6), text("DescCode", 12),
         integer("ContainedSmallUnit"), text("UnitInReport", 20),
         dbl("Period1"), dbl("Period2"), dbl("Period3"), dbl("Period4"), dbl("Period5"), dbl("Period6"),
         dbl("Period7"), dbl("Period8"), dbl("Period9"), dbl("Period10"), dbl("Period11"), dbl("Period12")},
        {index("Ndex", "KeyCode"), index("Ndex1", "DescKey"), index("Ndex2", "DescCode")},
        NameForm::Year,
        Database::History,
    };
    return layout;
}

} // namespace cc::schema
