// The price list of the current database gained a user column, a date filter,
// validity and expiry dates and times and each item's principal code, and its
// prices became Double. Its layout belongs to the price-list subsystem; both
// procedures here run at every calendar arrival, in this order.
#include "schema/Layouts.h"
#include "schema/UpgradeBuilders.h"
#include "schema/Upgrades.h"

namespace cc::schema {

using namespace build;

namespace {

constexpr const char *kPriceList = "ServerMasterPriceList";

} // namespace

const StructureUpgrade &priceListUpgrade()
{
    // The index names and columns are those of the price list's creator. The
    // default pass asks the inventory module for each row's principal code, one
    // row after the other; it waits for each answer without blocking the other
    // connections, and a look-up that cannot be answered within the waiting limit
    // counts as unknown ("N/A"). Unlike the other upgrades it closes the slot's
    // database when it ends.
    static const StructureUpgrade upgrade{
        .name = "UpgradePriceListColumns",
        .tables = {otherTable(kPriceList)},
        .marker = "userid",
        .columns = {text("UserID", 20), integer("DateFilter"), date("ValidDate"), date("ValidTime"),
                    date("ThroughDate"), date("ThroughTime"), text("PrincipalCode", 20)},
        .indexes = {index("Ndex1", "DateFilter"), index("Ndex2", "ValidDate"), index("Ndex3", "ValidTime"),
                    index("Ndex4", "ThroughDate"), index("Ndex5", "ThroughTime"), index("Ndex6", "PrincipalCode")},
        .rows = DefaultRows::EveryRow,
        .defaults = {textDefault("UserID", " "), numberDefault("DateFilter", 0),
                     computedDefault("ValidDate", DefaultValue::Kind::WorkingDate),
                     computedDefault("ValidTime", DefaultValue::Kind::TimeOfDay),
                     computedDefault("ThroughDate", DefaultValue::Kind::WorkingDate),
                     computedDefault("ThroughTime", DefaultValue::Kind::TimeOfDay),
                     computedDefault("PrincipalCode", DefaultValue::Kind::PrincipalCode)},
        .closeDatabaseAfter = true,
    };
    return upgrade;
}

const TableRebuild &priceListRebuild()
{
    // Price1 is the third column in stored order. The new table is the old
    // name followed by "1", made by the price list's own creator.
    static const TableRebuild rebuild{
        .name = "ConvertPriceListTable",
        .table = otherTable(kPriceList),
        .opener = Opener::PriceListOnline,
        .probePosition = 3,
        .requiredType = engine::FieldType::Double,
        .twinTail = "1",
        .creator = "CreateServerMasterPriceList",
    };
    return rebuild;
}

const TableRebuild &internalPriceListRebuild()
{
    // The internal price list by the same rule, its new table made from its
    // declared layout; the internal master data runs it at the calendar arrival.
    static const TableRebuild rebuild{
        .name = "ConvertInternalPriceListTable",
        .table = tableOf(internalPriceListLayout()),
        .opener = Opener::PriceListOnline,
        .probePosition = 3,
        .requiredType = engine::FieldType::Double,
        .twinTail = "1",
        .creator = "CreateInternalPriceListTable",
    };
    return rebuild;
}

} // namespace cc::schema
