// What the loyalty figure reads of CustomersLoyalty + suffix (history database
// of a year): the rows of a period, of one salesman or of all.
#pragma once

#include <QString>

#include <optional>

namespace cc::engine {
class Database;
}

namespace cc::reports::performance {

// 0 when the table is missing.
int countLoyalty(cc::engine::Database &db, int period, const std::optional<QString> &salesman);

} // namespace cc::reports::performance
