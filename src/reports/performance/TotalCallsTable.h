// What the total-call figure reads of TotalCalls + suffix (history database of
// a year): the call counters of a period, of one salesman or of all.
#pragma once

#include <QString>

#include <optional>

namespace cc::engine {
class Database;
}

namespace cc::reports::performance {

// The sum of TotalCalls, each row's value taken as a whole number (half to
// even); a row without a value adds 0, a missing table gives 0.
qint64 sumTotalCalls(cc::engine::Database &db, int period, const std::optional<QString> &salesman);

} // namespace cc::reports::performance
