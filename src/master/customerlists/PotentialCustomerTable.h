// The reads behind the potential customers of an item: the customers of an
// outlet type (ServerMasterCustomer with the data suffix) free to buy every item
// (ActivateAssignCapability 0), and those limited to their assigned items (7)
// with their AssignedItem rows for the item. Values reach SQL bound.
#pragma once

#include <QString>

namespace cc::engine {
class Database;
}

namespace cc::master::customerlists {

// Capability-0 customers of the outlet type plus one per assignment row of the
// item for each capability-7 customer (an item assigned twice counts twice).
// A missing assigned-item table counts as no assignment. Other failures raise
// the engine's DbError.
int potentialCustomersForItem(engine::Database &db, const QString &outletType, const QString &itemCode);

// Whether the customer has an AssignedItem row for the item; false when the
// table is missing.
bool hasAssignedItem(engine::Database &db, const QString &customerCode, const QString &itemCode);

} // namespace cc::master::customerlists
