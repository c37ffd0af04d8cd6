// Every statement on the internal customers (ServerMasterInternalCustomer +
// data suffix) and their tax properties
// (ServerMasterInternalCustomerTaxProperties + data suffix), in the current
// database. Codes are bound parameters. A read or write that fails for any
// reason but a missing table raises engine::DbError; so does a value the
// columns cannot hold (a code or Zip over 12 characters, a PriceType outside
// 16 bits), before anything is written.
#pragma once

#include "master/internal/InternalCustomerRecords.h"

#include <QString>

#include <optional>
#include <vector>

namespace cc::engine {
class Database;
}

namespace cc::master::internal {

QString internalCustomerTableName();
QString internalTaxPropertiesTableName();

// `CreateInternalCustomerTable` when the table is missing.
void ensureInternalCustomerTable(engine::Database &db);

// Edits the customer's row or adds one (the table created when missing); the
// number of rows afterwards.
int saveInternalCustomer(engine::Database &db, const InternalCustomer &customer);

// Edits the code's tax row or adds one (the table created when missing); the
// seven values as given, the other five columns untouched.
void saveInternalTaxProperties(engine::Database &db, const QString &code, const InternalTaxProperties &properties);

// Deletes the customer of exactly this code and its tax row; the rows left
// (0 without a table).
int deleteInternalCustomer(engine::Database &db, const QString &code);

// The rows of the table; 0 without one.
int internalCustomerCount(engine::Database &db);

// The first `limit` customers by Code. The table must exist.
std::vector<InternalCustomer> internalCustomersByCode(engine::Database &db, int limit);

// The customer of the code. The table must exist.
std::optional<InternalCustomer> findInternalCustomer(engine::Database &db, const QString &code);

// The tax row of the code; nothing without a row or table.
std::optional<InternalTaxProperties> internalTaxProperties(engine::Database &db, const QString &code);

// The internal customers whose OutletType is `code` (trimmed); 0 without a table.
int customersWithOutletType(engine::Database &db, const QString &code);

} // namespace cc::master::internal
