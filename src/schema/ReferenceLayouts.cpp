// The reference tables the client modules keep on the server: the documents and
// the competitor products (one layout each, the fourth column differing), and
// the one-row settings of the priced-stock check.
#include "schema/LayoutBuilders.h"
#include "schema/Layouts.h"

namespace cc::schema {

using namespace build;

const TableLayout &documentLayout()
{
    static const TableLayout layout{
        "ServerMasterDocument",
        {text("DocumentCode", 20), text("DocumentName", 50), text("Description", 50), date("DocDate")},
        {index("Ndex", "DocumentCode")},
    };
    return layout;
}

const TableLayout &productCompetitorLayout()
{
    static const TableLayout layout{
        "ServerMasterProductCompetitor",
        {text("Code", 20), text("Name", 50), text("Description", 50), text("GroupProduct", 20)},
        {index("Ndex", "Code")},
    };
    return layout;
}

const TableLayout &statusCheckPricedStockLayout()
{
    static const TableLayout layout{
        "MasterStatusCheckPricedStock",
        {integer("StatusCheckPricedStock"), integer("StatusCheckByWareHouse"), dbl("MinCredit")},
        {},
    };
    return layout;
}

} // namespace cc::schema
