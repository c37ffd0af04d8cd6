// The one statement the customer master data makes on the assigned items
// (AssignedItem + data suffix): a deleted customer's items go with it.
#pragma once

#include <QString>

namespace cc::engine {
class Database;
}

namespace cc::master::customers {

// Deletes every item assigned to the customer; nothing without a table.
// Runs inside the caller's write step.
void deleteAssignedItems(cc::engine::Database &db, const QString &customerCode);

} // namespace cc::master::customers
