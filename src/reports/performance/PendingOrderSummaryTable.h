// What the calls-cycle monitor reads of the pending orders (PendingOrder +
// suffix, current database): every row, by item code.
#pragma once

#include <QString>
#include <QStringList>

namespace cc::engine {
class Database;
}

namespace cc::reports::performance {

struct PendingOrderSummary {
    float lines = 0;       // rows
    double value = 0;      // the sum of OrderQty x PriceSet, each product in single precision
    QStringList items;     // the distinct trimmed item codes, ascending
};

// Nothing pending when the table is missing; a value without content counts as 0.
PendingOrderSummary summarizePendingOrders(cc::engine::Database &current);

} // namespace cc::reports::performance
