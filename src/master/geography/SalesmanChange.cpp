#include "master/geography/SalesmanChange.h"

#include "master/ManPowerTable.h"
#include "master/geography/OutletPositionTable.h"
#include "master/geography/SubRouteCustomerTable.h"
#include "platform/engine/Database.h"
#include "platform/engine/WriteStep.h"
#include "platform/text/Padding.h"
#include "schema/Layouts.h"

#include <optional>
#include <vector>

namespace cc::master::geography {

using cc::engine::Database;
using cc::schema::OutletLevel;

namespace {

// The Stamp of a man-power row; nothing when the man-power has no row (or
// there is no man-power table).
std::optional<QString> manPowerStamp(Database &db, const QString &code)
{
    if (!db.tableExists(cc::master::manPowerTableName()))
        return std::nullopt;
    const std::optional<cc::master::ManPower> manPower = cc::master::findManPower(db, code);
    if (!manPower)
        return std::nullopt;
    return manPower->stamp;
}

// The outlet-position tables of a salesman, in the order they are counted: his
// own (with or without a man-power row, as a customer save counts him), then
// the ones his stamp names (characters 43-54 level 2, 25-36 level 1, 7-18
// "Executive" the company-wide table); an empty slot names none.
std::vector<OutletCounter> salesmanTables(Database &db, const QString &salesman)
{
    std::vector<OutletCounter> tables{{OutletLevel::Salesman, salesman}};
    const std::optional<QString> stamp = manPowerStamp(db, salesman);
    if (!stamp)
        return tables;
    const QString level2 = cc::text::trimBlanks(cc::text::fieldAt(*stamp, 43, 12));
    const QString level1 = cc::text::trimBlanks(cc::text::fieldAt(*stamp, 25, 12));
    const QString executive = cc::text::trimBlanks(cc::text::fieldAt(*stamp, 7, 12));
    if (!level2.isEmpty())
        tables.push_back({OutletLevel::Level2, level2});
    if (!level1.isEmpty())
        tables.push_back({OutletLevel::Level1, level1});
    if (executive == QLatin1String("Executive"))
        tables.push_back({OutletLevel::LevelExecutive, {}});
    return tables;
}

} // namespace

bool changesSalesman(const SalesmanChange &change)
{
    return !change.previousSalesman.isEmpty() && change.previousSalesman != change.newSalesman;
}

int ReassignSubRouteCustomers(Database &db, const SalesmanChange &change)
{
    if (!changesSalesman(change))
        return 0;
    cc::engine::JoinedStep step(QStringLiteral("ReassignSubRouteCustomers"));
    const std::vector<HandedCustomer> customers = customersOfSalesman(db, change.subRoute, change.previousSalesman);
    if (customers.empty()) {
        step.done();
        return 0;
    }
    const std::vector<OutletCounter> fromTables = salesmanTables(db, change.previousSalesman);
    const std::vector<OutletCounter> toTables =
        change.newSalesman.isEmpty() ? std::vector<OutletCounter>{} : salesmanTables(db, change.newSalesman);
    for (const HandedCustomer &customer : customers) {
        for (const OutletCounter &table : fromTables)
            UpdateOutletPositionOpenOutlets(db, table, customer.outletType, CounterStep::TakeOff);
        for (const OutletCounter &table : toTables)
            UpdateOutletPositionOpenOutlets(db, table, customer.outletType, CounterStep::Add);
        setCustomerSalesman(db, customer.code, change.subRoute, change.newSalesman);
    }
    step.done();
    return int(customers.size());
}

} // namespace cc::master::geography
