// Every statement on the assigned items (AssignedItem + data suffix): the items
// a customer whose ActivateAssignCapability is 7 may buy, one row per customer
// and item, and nothing keeps an item from standing twice. Customer codes are
// stored upper-cased, item codes as received. Values reach SQL as bound
// parameters; the engine compares texts without regard to letter case. The
// writers run inside their caller's write step.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace cc::engine {
class Database;
}

namespace cc::master::customers {

struct AssignedItem {
    QString code;          // the item
    QString lastUpdate;    // "dd mm yyyy hh:mm:ss" of the addition
    QString customerCode;
};

QString assignedItemTableName();

// Deletes every item assigned to the customer; nothing without a table.
void deleteAssignedItems(cc::engine::Database &db, const QString &customerCode);

// Adds one row; the table is created when missing. Texts longer than their
// columns are refused (the engine's DbError).
void addAssignedItem(cc::engine::Database &db, const AssignedItem &item);

// The customer's rows in item-code order; nothing when the table is missing
// or cannot be read.
std::optional<std::vector<AssignedItem>> assignedItemsOf(cc::engine::Database &db, const QString &customerCode);

// How many rows assign the item to the customer; nothing when the table
// cannot be read.
std::optional<int> assignedItemCount(cc::engine::Database &db, const QString &customerCode, const QString &itemCode);

} // namespace cc::master::customers
