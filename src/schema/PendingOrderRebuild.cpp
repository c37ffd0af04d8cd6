// A pending-order table of an older version has a narrower NumberTRN key; the
// start-up rebuilds it in the current layout, once, in one transaction.
#include "schema/Layouts.h"
#include "schema/UpgradeBuilders.h"
#include "schema/Upgrades.h"

namespace cc::schema {

using namespace build;

const TableRebuild &pendingOrderRebuild()
{
    static const TableRebuild rebuild{
        .name = "RebuildPendingOrder",
        .table = tableOf(pendingOrderLayout()),
        .opener = Opener::MasterWareHouse,
        .probeColumn = "NumberTRN",
        .requiredSize = 20,
        .twinBaseName = "tmpPendingOrder",
        .creator = "CreatePendingOrderTable",
    };
    return rebuild;
}

} // namespace cc::schema
