// What the selling-out figure reads of ProductSellingOutPrice + suffix
// (history database of a year): the audited selling-out and the list
// selling-in prices of a period, of one salesman or of all.
#pragma once

#include <QString>

#include <optional>

namespace cc::engine {
class Database;
}

namespace cc::reports::performance {

struct SellingPrices {
    double sellingOut = 0;
    double sellingIn = 0;
    int rows = 0;
};

// The sums over the rows; a missing table gives no rows.
SellingPrices sumSellingPrices(cc::engine::Database &db, double period, const std::optional<QString> &salesman);

} // namespace cc::reports::performance
