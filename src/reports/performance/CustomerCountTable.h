// What the figures read of the customer table (ServerMasterCustomer + suffix,
// current database): how many customers there are, how many a salesman
// handles, and who handles one customer.
#pragma once

#include <QString>

#include <optional>

namespace cc::engine {
class Database;
}

namespace cc::reports::performance {

QString customerTableName();

// Every customer; nothing when the table is missing.
std::optional<int> countCustomers(cc::engine::Database &db);
// The customers whose HandleBySalesman is the code; 0 when the table is missing.
int countCustomersOf(cc::engine::Database &db, const QString &salesman);

// The table made from its declared layout.
void createCustomerTable(cc::engine::Database &db);

// The trimmed HandleBySalesman of the customer; nothing when there is no such
// customer (or no table).
std::optional<QString> customerHandler(cc::engine::Database &db, const QString &customerCode);

} // namespace cc::reports::performance
