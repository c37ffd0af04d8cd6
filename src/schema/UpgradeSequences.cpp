// The order in which the main window's load and the calendar arrival run the
// upgrades, with the steps of other subsystems that run between them.
#include "schema/Upgrades.h"

#include <stdexcept>
#include <string>

namespace cc::schema {

const std::vector<const StructureUpgrade *> &allUpgrades()
{
    static const std::vector<const StructureUpgrade *> all = [] {
        std::vector<const StructureUpgrade *> l;
        for (const StructureUpgrade &u : currentDatabaseUpgrades())
            l.push_back(&u);
        l.push_back(&priceListUpgrade());
        for (const StructureUpgrade &u : historyUpgrades())
            l.push_back(&u);
        return l;
    }();
    return all;
}

const StructureUpgrade *findUpgrade(const QString &name)
{
    for (const StructureUpgrade *u : allUpgrades())
        if (name.compare(QLatin1String(u->name), Qt::CaseInsensitive) == 0)
            return u;
    return nullptr;
}

namespace {

UpgradeStep upgrade(const char *name)
{
    const StructureUpgrade *u = findUpgrade(QLatin1String(name));
    if (!u)
        throw std::logic_error(std::string("no upgrade named ") + name);
    return {u, nullptr, nullptr};
}

UpgradeStep other(const char *description)
{
    return {nullptr, nullptr, description};
}

} // namespace

const std::vector<UpgradeStep> &startUpSteps()
{
    // Connection index 1 for every step that takes one.
    static const std::vector<UpgradeStep> steps{
        upgrade("IndexPendingOrderDates"),
        other("CheckDatabaseStructures: index repair of the current database and of MainZOTA"),
        other("EnsureTaxInvoiceParameter: tax-invoice parameters created with their default row"),
        other("EnsureConnectionSlots: sizing of the per-connection tables of the three services to hold slot 10"),
        upgrade("UpgradeCustomerGroupCode"),
        upgrade("UpgradeCustomerUserColumns"),
        upgrade("CheckMultiCreditLimitVersion"),  // may end the program here
        upgrade("UpgradeManPowerCanvassVan"),
        upgrade("UpgradePendingOrderDivision"),
        upgrade("UpgradeTaxDiscountColumns"),
        upgrade("UpgradeManPowerPersenAuthorized"),
        upgrade("UpgradePotentialCustomer"),
        upgrade("UpgradeUsersFilePersenAuthorized"),
        upgrade("UpgradeCreditNoteNumbers"),
        upgrade("UpgradeTaxIncrementalMethod"),
        upgrade("UpgradePendingOrderDiscounts"),
        upgrade("UpgradePendingOrderPricingMethods"),
        upgrade("UpgradeTaxProtectProgramMaster"),
        upgrade("UpgradePendingOrderFixQty"),
        upgrade("UpgradePendingOrderRekapStatus"),
        other("RemoveGeneralRowsFromMultiCredit: customer master data"),
        // After the general division rows left their counters: once in the
        // life of the file for each counting rule, every counter is brought
        // to what its rows count.
        other("RecountOutletPositions: the open-outlet counters recounted from their rows, once per rule"),
        upgrade("UpgradeStatusCheckByWareHouse"),
        upgrade("UpgradePendingOrderStockLocation"),
        upgrade("UpgradeStatusCheckMinCredit"),
        upgrade("UpgradeMultiCreditHoldColumns"),
        upgrade("ClearNullHoldColumns"),
        // After every pending-order column upgrade, so that the old rows carry
        // their start values into the new table.
        {nullptr, &pendingOrderRebuild(), nullptr},
    };
    return steps;
}

const std::vector<UpgradeStep> &calendarArrivalSteps()
{
    // Connection index 1 for every step; the working date and the current period
    // code already hold the values of the calendar block just received.
    static const std::vector<UpgradeStep> steps{
        upgrade("UpgradePriceListColumns"),
        {nullptr, &priceListRebuild(), nullptr},
        other("ConvertInternalPriceListTable: internal master data, ServerMasterInternalPriceList"),
        other("ReadClosingStatus: closing status read and saved; computer date set to the working date"),
        other("RepairIndexesHistory: index repair of the current year's history database"),
        upgrade("IndexRecordCardCallsType"),
        upgrade("UpgradeRecordCardPeriode"),
        upgrade("UpgradeRecordCardDivision"),
        upgrade("UpgradeRecordCardProgramNames"),
        upgrade("UpgradeRecordCardDisplayCleanliness"),
        upgrade("IndexRecordCardOwnReads"),
        upgrade("IndexOneMinuteReportOwnReads"),
        upgrade("IndexProgressReportOwnReads"),
        upgrade("IndexCallStatisticsOwnReads"),
        upgrade("UpgradeServerLogDivision"),
        upgrade("UpgradeServerLogDiscounts"),
        upgrade("UpgradeServerLogFixQty"),
        upgrade("UpgradeServerLogRekapStatus"),
        upgrade("UpgradeServerLogStockLocation"),
        upgrade("IndexServerLogOwnReads"),
    };
    return steps;
}

} // namespace cc::schema
