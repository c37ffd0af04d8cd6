// The five geography levels of the current database, one layout for all.
#include "schema/LayoutBuilders.h"
#include "schema/Layouts.h"

namespace cc::schema {

using namespace build;

namespace {

// The base name is the only thing that differs between the levels, so a column or index changed
// here changes in all five tables. Each index must name a column from the list above it.
TableLayout geography(const char *baseName)
{
    return {baseName,
            {text("Code", 12), text("Name", 25), text("Scope1", 50), text("Scope2", 50),
             text("UnderArea", 20), text("UnderDepo", 20), text("UnderStockPoint", 20),
             text("UnderRoute", 20), text("HandleBySalesman", 20), integer("Distance"),
             longInt("PotentialCustomer")},
            {primary("Ndex", "Code"), index("Ndex1", "HandleBySalesman"), index("Ndex2", "UnderArea"),
             index("Ndex3", "UnderDepo"), index("Ndex4", "UnderStockPoint"), index("Ndex5", "UnderRoute")}};
}

} // namespace

const TableLayout &geographyLayout(GeographyLevel level)
{
    // The first call for any level builds all five. They live until the program ends, so
    // references and pointers handed out stay valid.
    static const TableLayout area = geography("ServerGeographicArea");
    static const TableLayout depo = geography("ServerGeographicDepo");
    static const TableLayout stockPoint = geography("ServerGeographicStockPoint");
    static const TableLayout route = geography("ServerGeographicRoute");
    static const TableLayout subRoute = geography("ServerGeographicSubRoute");
    switch (level) {
    case GeographyLevel::Area: return area;
    case GeographyLevel::Depo: return depo;
    case GeographyLevel::StockPoint: return stockPoint;
    case GeographyLevel::Route: return route;
    case GeographyLevel::SubRoute: return subRoute;
    }
    // Reached only by a value outside the enumeration; a new level without its own case would also
    // end up here with the area layout.
    return area;
}

const std::vector<const TableLayout *> &geographyLayouts()
{
    // Holds the addresses of the same objects that geographyLayout returns, not copies, so a
    // layout can be recognised by its pointer.
    static const std::vector<const TableLayout *> all{
        &geographyLayout(GeographyLevel::Area), &geographyLayout(GeographyLevel::Depo),
        &geographyLayout(GeographyLevel::StockPoint), &geographyLayout(GeographyLevel::Route),
        &geographyLayout(GeographyLevel::SubRoute)};
    return all;
}

} // namespace cc::schema
