// Outlet-position tables: one per node of the sales hierarchy and one for the
// whole company, each with one row per outlet type. Only KeyCode and
// TotalOpenOutlets carry data; the other totals stay 0. Beside them, the guard
// row of their one recount from the rows they count.
#include "schema/LayoutBuilders.h"
#include "schema/Layouts.h"

namespace cc::schema {

using namespace build;

namespace {

TableLayout outletPosition(const char *baseName, NameForm form)
{
    return {baseName,
            {text("KeyCode", 20), single("TotalOpenOutlets"), single("TotalCalls"), single("TotalEffCall"),
             single("TotalNotCall"), single("TotalTimeOutCall"), dbl("TotalVolume"), dbl("TotalReturn"),
             single("TotalCallsNPL"), single("TotalEffCallNPL"), single("TotalNotCallNPL"),
             single("TotalTimeOutCallNPL"), dbl("TotalVolumeNPL"), dbl("TotalReturnNPL"),
             single("TotalCallsDrive"), single("TotalEffCallDrive"), single("TotalNotCallDrive"),
             single("TotalTimeOutCallDrive"), dbl("TotalVolumeDrive"), dbl("TotalReturnDrive")},
            {primary("Ndex", "KeyCode")},
            form};
}

} // namespace

const TableLayout &outletPositionLayout(OutletLevel level)
{
    static const TableLayout subRoute = outletPosition("OutletPositionSubRoute", NameForm::NodeCode);
    static const TableLayout route = outletPosition("OutletPositionRoute", NameForm::NodeCode);
    static const TableLayout stockPoint = outletPosition("OutletPositionStockPoint", NameForm::NodeCode);
    static const TableLayout depo = outletPosition("OutletPositionDepo", NameForm::NodeCode);
    static const TableLayout area = outletPosition("OutletPositionArea", NameForm::NodeCode);
    static const TableLayout salesman = outletPosition("OutletPositionSalesman", NameForm::NodeCode);
    static const TableLayout executive = outletPosition("OutletPositionLevelExecutive", NameForm::Plain);
    static const TableLayout level1 = outletPosition("OutletPositionLevel1", NameForm::NodeCode);
    static const TableLayout level2 = outletPosition("OutletPositionLevel2", NameForm::NodeCode);
    switch (level) {
    case OutletLevel::SubRoute: return subRoute;
    case OutletLevel::Route: return route;
    case OutletLevel::StockPoint: return stockPoint;
    case OutletLevel::Depo: return depo;
    case OutletLevel::Area: return area;
    case OutletLevel::Salesman: return salesman;
    case OutletLevel::LevelExecutive: return executive;
    case OutletLevel::Level1: return level1;
    case OutletLevel::Level2: return level2;
    }
    return subRoute;
}

const std::vector<const TableLayout *> &outletPositionLayouts()
{
    static const std::vector<const TableLayout *> all{
        &outletPositionLayout(OutletLevel::SubRoute),   &outletPositionLayout(OutletLevel::Route),
        &outletPositionLayout(OutletLevel::StockPoint), &outletPositionLayout(OutletLevel::Depo),
        &outletPositionLayout(OutletLevel::Area),       &outletPositionLayout(OutletLevel::Salesman),
        &outletPositionLayout(OutletLevel::LevelExecutive), &outletPositionLayout(OutletLevel::Level1),
        &outletPositionLayout(OutletLevel::Level2)};
    return all;
}

const TableLayout &verifiedOpenOutletCountersLayout()
{
    // One row, no index, no data suffix: Status, once the recount has run, is
    // the number of the counting rule it followed.
    static const TableLayout layout{
        "VerifiedOpenOutletCounters",
        {integer("Status"), date("VerifiedDate"), date("VerifiedTime")},
        {},
        NameForm::Plain,
        Database::Current,
        false,
    };
    return layout;
}

} // namespace cc::schema
