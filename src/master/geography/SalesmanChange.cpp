#include "master/geography/SalesmanChange.h"

#include "master/geography/OutletPositionTable.h"
#include "master/geography/SubRouteCustomerTable.h"
#include "master/outlets/OutletCountingRule.h"
#include "platform/engine/WriteStep.h"

#include <optional>
#include <vector>

namespace cc::master::geography {

using cc::engine::Database;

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
    // Each customer is counted as a save of it would count it: under the
    // one rule of the counters, its type as registered (letter case aside),
    // a type that is no outlet type nowhere, and a blank new salesman in the
    // table of the customers without one.
    const outlets::RegisteredOutletTypes types = outlets::RegisteredOutletTypes::load(db);
    const std::vector<OutletCounter> fromTables =
        outlets::salesForceCountersOf(change.previousSalesman, outlets::salesmanStampOf(db, change.previousSalesman));
    const std::vector<OutletCounter> toTables =
        outlets::salesForceCountersOf(change.newSalesman, outlets::salesmanStampOf(db, change.newSalesman));
    for (const HandedCustomer &customer : customers) {
        if (const std::optional<QString> key = types.keyOf(customer.outletType)) {
            for (const OutletCounter &table : fromTables)
                UpdateOutletPositionOpenOutlets(db, table, *key, CounterStep::TakeOff);
            for (const OutletCounter &table : toTables)
                UpdateOutletPositionOpenOutlets(db, table, *key, CounterStep::Add);
        }
        setCustomerSalesman(db, customer.code, change.subRoute, change.newSalesman);
    }
    step.done();
    return int(customers.size());
}

} // namespace cc::master::geography
