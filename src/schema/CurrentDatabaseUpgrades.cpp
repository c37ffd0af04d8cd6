// Upgrades of the current database that the main window's load runs at every
// start, on connection slot 1 of each service.
//
// Defaults: every default below goes only into columns that hold null. The
// columns an upgrade adds are null in every existing row, so on an ordinary run
// this writes every row; it differs only when a column of the upgrade existed
// already (a statement of an earlier run failed), whose values are kept instead
// of being overwritten. The one exception is the minimum-credit upgrade, whose
// purpose is to switch both stock checks on in every row.
#include "schema/Layouts.h"
#include "schema/UpgradeBuilders.h"
#include "schema/Upgrades.h"

namespace cc::schema {

using namespace build;

namespace {

std::vector<StructureUpgrade> customerAndOrderUpgrades()
{
    const TableLayout &customer = customerLayout();
    const TableLayout &pendingOrder = pendingOrderLayout();
    const auto userColumns = columnsOf(customer, {"Division", "UserID", "StatusCust", "LastUpdate"});
    return {
        {.name = "UpgradeCustomerGroupCode",
         .tables = {tableOf(customer)},
         .marker = "groupcode",
         .columns = columnsOf(customer, {"GroupCode"}),
         .indexes = indexesOf(customer, {"Ndex7"})},
        // The marker is the second of the four columns.
        {.name = "UpgradeCustomerUserColumns",
         .tables = {tableOf(customer)},
         .marker = "userid",
         .columns = userColumns,
         .indexes = indexesOf(customer, {"Ndex8"}),
         .rows = DefaultRows::EveryRow,
         .defaults = {textDefault("Division", "$General$"), textDefault("UserID", " "),
                      numberDefault("StatusCust", 0), dayDefault("LastUpdate", 0)}},
        // A multi-credit table without OutletType was written by a version whose
        // data this one cannot use.
        {.name = "CheckMultiCreditLimitVersion",
         .kind = UpgradeKind::VersionGate,
         .tables = {tableOf(customerMultiCreditLayout())},
         .marker = "outlettype",
         .gateMessage = "You have run earlier version. Please contact vendor to continue."},
        {.name = "UpgradeManPowerCanvassVan",
         .tables = {tableOf(manPowerLayout())},
         .marker = "canvassvan",
         .columns = columnsOf(manPowerLayout(), {"CanvassVan"}),
         .indexes = indexesOf(manPowerLayout(), {"Ndex1"})},
        {.name = "UpgradePendingOrderDivision",
         .tables = {tableOf(pendingOrder)},
         .marker = "division",
         .columns = columnsOf(pendingOrder, {"Division"}),
         .indexes = indexesOf(pendingOrder, {"Ndex8"}),
         .rows = DefaultRows::EveryRow,
         .defaults = {textDefault("Division", "$General$")}},
        // The marker is the second of the two columns.
        {.name = "UpgradeTaxDiscountColumns",
         .tables = {tableOf(taxInvoiceParameterLayout())},
         .marker = "invoiceincludebonus",
         .columns = columnsOf(taxInvoiceParameterLayout(), {"DiscountBeforeTaxMethod", "InvoiceIncludeBonus"}),
         .rows = DefaultRows::FirstRow,
         .defaults = {numberDefault("DiscountBeforeTaxMethod", 0), numberDefault("InvoiceIncludeBonus", 0)}},
        // Runs first in the load, on the program-wide current-database handle.
        // Each index stands alone: a table that has Ndex6 still gets Ndex7.
        {.name = "IndexPendingOrderDates",
         .kind = UpgradeKind::AddIndexes,
         .opener = Opener::Inventory,
         .tables = {tableOf(pendingOrder)},
         .indexes = indexesOf(pendingOrder, {"Ndex6", "Ndex7"})},
    };
}

std::vector<StructureUpgrade> columnUpgrades()
{
    const TableLayout &pendingOrder = pendingOrderLayout();
    const auto discounts = columnsOf(pendingOrder, {"Disc1", "Disc2", "Disc3", "Disc4", "Disc5", "Disc6", "Disc7",
                                                    "Disc8", "Disc9", "Disc10", "Disc11", "Disc12", "Disc13",
                                                    "Disc14"});
    const auto pricing = columnsOf(pendingOrder,
                                   {"DiscBeforeTaxMethod", "InvoiceIncludeBonus", "IncrementalMethod", "BonusPrice"});
    const auto fixQty = columnsOf(pendingOrder, {"FixQty", "ProtectProgram"});
    const auto rekap = columnsOf(pendingOrder, {"RekapStatus"});
    const TableLayout &statusCheck = statusCheckPricedStockLayout();
    const auto holdColumns = columnsOf(customerMultiCreditLayout(), {"UserID", "StatusCust", "LastUpdate"});
    const std::vector<DefaultValue> holdDefaults{textDefault("UserID", " "), numberDefault("StatusCust", 0),
                                                 dayDefault("LastUpdate", 0)};
    const GeographyLevel geographyOrder[] = {GeographyLevel::Area, GeographyLevel::Depo, GeographyLevel::Route,
                                             GeographyLevel::StockPoint, GeographyLevel::SubRoute};
    std::vector<UpgradeTable> geography;
    for (GeographyLevel level : geographyOrder)
        geography.push_back(tableOf(geographyLayout(level)));

    return {
        {.name = "UpgradeManPowerPersenAuthorized",
         .tables = {tableOf(manPowerLayout())},
         .marker = "persenauthorized",
         .columns = columnsOf(manPowerLayout(), {"PersenAuthorized"}),
         .rows = DefaultRows::EveryRow,
         .defaults = {numberDefault("PersenAuthorized", 0)}},
        // Once per geography level, in this order.
        {.name = "UpgradePotentialCustomer",
         .opener = Opener::GeographyOnline,
         .tables = geography,
         .marker = "potentialcustomer",
         .columns = columnsOf(geographyLayout(GeographyLevel::Area), {"PotentialCustomer"}),
         .rows = DefaultRows::EveryRow,
         .defaults = {numberDefault("PotentialCustomer", 0)}},
        {.name = "UpgradeUsersFilePersenAuthorized",
         .opener = Opener::SumCCMonitor,
         .tables = {tableOf(usersLayout())},
         .marker = "persenauthorized",
         .columns = columnsOf(usersLayout(), {"PersenAuthorized"}),
         .rows = DefaultRows::EveryRow,
         .defaults = {numberDefault("PersenAuthorized", 0)}},
        {.name = "UpgradeCreditNoteNumbers",
         .tables = {tableOf(taxInvoiceParameterLayout())},
         .marker = "cnnumberstart",
         .columns = columnsOf(taxInvoiceParameterLayout(), {"CNNumberStart", "CNNumberEnd", "CNNumberUsed"}),
         .rows = DefaultRows::FirstRow,
         .defaults = {textDefault("CNNumberStart", "000000000"), textDefault("CNNumberEnd", "999999999"),
                      numberDefault("CNNumberUsed", 0)}},
        {.name = "UpgradeTaxIncrementalMethod",
         .tables = {tableOf(taxInvoiceParameterLayout())},
         .marker = "incrementalmethod",
         .columns = columnsOf(taxInvoiceParameterLayout(), {"IncrementalMethod"}),
         .rows = DefaultRows::FirstRow,
         .defaults = {numberDefault("IncrementalMethod", 0)}},
        {.name = "UpgradePendingOrderDiscounts",
         .opener = Opener::MasterWareHouse,
         .tables = {tableOf(pendingOrder)},
         .marker = "disc1",
         .columns = discounts,
         .rows = DefaultRows::EveryRow,
         .defaults = zeros(discounts)},
        {.name = "UpgradePendingOrderPricingMethods",
         .opener = Opener::MasterWareHouse,
         .tables = {tableOf(pendingOrder)},
         .marker = "discbeforetaxmethod",
         .columns = pricing,
         .rows = DefaultRows::EveryRow,
         .defaults = zeros(pricing)},
        {.name = "UpgradeTaxProtectProgramMaster",
         .tables = {tableOf(taxInvoiceParameterLayout())},
         .marker = "protectprogrammaster",
         .columns = columnsOf(taxInvoiceParameterLayout(), {"ProtectProgramMaster"}),
         .rows = DefaultRows::FirstRow,
         .defaults = {numberDefault("ProtectProgramMaster", 0)}},
        {.name = "UpgradePendingOrderFixQty",
         .opener = Opener::MasterWareHouse,
         .tables = {tableOf(pendingOrder)},
         .marker = "fixqty",
         .columns = fixQty,
         .rows = DefaultRows::EveryRow,
         .defaults = zeros(fixQty)},
        {.name = "UpgradePendingOrderRekapStatus",
         .opener = Opener::MasterWareHouse,
         .tables = {tableOf(pendingOrder)},
         .marker = "rekapstatus",
         .columns = rekap,
         .rows = DefaultRows::EveryRow,
         .defaults = zeros(rekap)},
        {.name = "UpgradeStatusCheckByWareHouse",
         .opener = Opener::MasterWareHouse,
         .tables = {tableOf(statusCheck)},
         .marker = "statuscheckbywarehouse",
         .columns = columnsOf(statusCheck, {"StatusCheckByWareHouse"}),
         .rows = DefaultRows::EveryRow,
         .defaults = {numberDefault("StatusCheckByWareHouse", 0)}},
        {.name = "UpgradePendingOrderStockLocation",
         .opener = Opener::MasterWareHouse,
         .tables = {tableOf(pendingOrder)},
         .marker = "stocklocation",
         .columns = columnsOf(pendingOrder, {"StockLocation"}),
         .rows = DefaultRows::EveryRow,
         .defaults = {textDefault("StockLocation", " ")}},
        // Runs after UpgradeStatusCheckByWareHouse on the same table, so a file
        // lacking both columns ends with 1, 1 and 500000 in every row: bringing in
        // the minimum credit switches both stock checks on.
        {.name = "UpgradeStatusCheckMinCredit",
         .tables = {tableOf(statusCheck)},
         .marker = "mincredit",
         .columns = columnsOf(statusCheck, {"MinCredit"}),
         .rows = DefaultRows::EveryRow,
         .defaults = {numberDefault("StatusCheckPricedStock", 1, WriteWhen::Always),
                      numberDefault("StatusCheckByWareHouse", 1, WriteWhen::Always),
                      numberDefault("MinCredit", 500000)}},
        // Also mends a multi-credit table made by the customer import, which
        // creates it without the hold columns.
        {.name = "UpgradeMultiCreditHoldColumns",
         .tables = {tableOf(customerMultiCreditLayout())},
         .marker = "userid",
         .columns = holdColumns,
         .rows = DefaultRows::EveryRow,
         .defaults = holdDefaults},
        // Runs last, after the hold columns exist in both tables: rows stored
        // later without hold values get them at the next start. Each column is
        // filled only where it is null (a row with a null UserID keeps a
        // StatusCust it holds).
        {.name = "ClearNullHoldColumns",
         .kind = UpgradeKind::FillNulls,
         .tables = {tableOf(customerLayout()), tableOf(customerMultiCreditLayout())},
         .rows = DefaultRows::EveryRow,
         .defaults = holdDefaults},
    };
}

} // namespace

const std::vector<StructureUpgrade> &currentDatabaseUpgrades()
{
    static const std::vector<StructureUpgrade> all = [] {
        std::vector<StructureUpgrade> l = customerAndOrderUpgrades();
        std::vector<StructureUpgrade> more = columnUpgrades();
        l.insert(l.end(), more.begin(), more.end());
        return l;
    }();
    return all;
}

} // namespace cc::schema
