// The price list of the current database and its two yearly change logs in the
// history database of the year.
#include "schema/LayoutBuilders.h"
#include "schema/Layouts.h"

namespace cc::schema {

using namespace build;

namespace {

TableLayout priceList(const char *baseName)
{
    // Order matters: Code is column 1, Description 2 and Price1 3, and both price-list rebuilds
    // probe position 3 for a Double. A column put in before Price1 would make them test the wrong
    // one. UserID to PrincipalCode and Ndex1 to Ndex6 are repeated in priceListUpgrade and must
    // stay equal to it.
    return TableLayout{
        baseName,
        {text("Code", 12), text("Description", 50), dbl("Price1"), dbl("Price2"), dbl("Price3"), dbl("Price4"),
         dbl("Price5"), dbl("Price6"), dbl("Price7"), dbl("Price8"), dbl("Price9"), dbl("Price10"),
         dbl("TaxPersen"), text("SmallestUnit", 24), text("UnitInReport", 15), single("ContainedSmallUnit"),
         text("Stamp", 50), text("UserID", 20), integer("DateFilter"), date("ValidDate"), date("ValidTime"),
         date("ThroughDate"), date("ThroughTime"), text("PrincipalCode", 20)},
        {index("Ndex", "Code"), index("Ndex1", "DateFilter"), index("Ndex2", "ValidDate"),
         index("Ndex3", "ValidTime"), index("Ndex4", "ThroughDate"), index("Ndex5", "ThroughTime"),
         index("Ndex6", "PrincipalCode")},
    };
}

} // namespace

const TableLayout &priceListLayout()
{
    // priceListUpgrade and priceListRebuild name this table through their own literal, so a rename
    // has to be made there too.
    static const TableLayout layout = priceList("ServerMasterPriceList");
    return layout;
}

const TableLayout &internalPriceListLayout()
{
    // internalPriceListRebuild reads its table from this layout and needs no separate rename.
    static const TableLayout layout = priceList("ServerMasterInternalPriceList");
    return layout;
}

namespace {

TableLayout priceListLog(const char *baseName)
{
    // The prices keep the order of the price list, but one LastUpdate date replaces the validity
    // columns. Period has an index, Week has none.
    return {baseName,
            {text("Code", 12), text("Description", 50), dbl("Price1"), dbl("Price2"), dbl("Price3"),
             dbl("Price4"), dbl("Price5"), dbl("Price6"), dbl("Price7"), dbl("Price8"), dbl("Price9"),
             dbl("Price10"), dbl("TaxPersen"), date("LastUpdate"), text("UserID", 20), text("PrincipalCode", 20),
             integer("Period"), integer("Week")},
            {index("Ndex", "Code"), index("Ndex1", "LastUpdate"), index("Ndex2", "PrincipalCode"),
             index("Ndex3", "Period")},
            NameForm::Year,
            Database::History};
}

} // namespace

const TableLayout &priceListLogLayout()
{
    static const TableLayout layout = priceListLog("PriceListLogFilePeriod");
    return layout;
}

const TableLayout &internalPriceListLogLayout()
{
    // Differs from the other log only in its base name; both are yearly tables in the history
    // database.
    static const TableLayout layout = priceListLog("InternalPriceListLogFilePeriod");
    return layout;
}

} // namespace cc::schema
