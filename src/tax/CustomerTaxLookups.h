// The two look-ups of the customer tax-properties import in the current
// database: whether a customer of a code exists (ServerMasterCustomer) and the
// tax name that the customer already has (ServerMasterCustomerTaxProperties).
// Both read only; the code reaches the query as a bound parameter.
#pragma once

#include <QString>

#include <optional>

namespace cc::engine {
class Database;
}

namespace cc::tax {

// False also when the table is missing or cannot be read.
bool customerExists(cc::engine::Database &db, const QString &code);

// The Name of the customer's tax-properties row (empty when it has none);
// nothing when there is no such row, or the table is missing or cannot be read.
std::optional<QString> customerTaxName(cc::engine::Database &db, const QString &code);

} // namespace cc::tax
