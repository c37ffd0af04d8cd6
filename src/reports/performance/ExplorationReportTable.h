// What the exploration figure reads of a year's one-minute reports
// (OneMinuteReport + yyyy + suffix, that year's history database): the
// exploration reports (theme 1) of a period, of one reporter or of all.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace cc::engine {
class Database;
}

namespace cc::reports::performance {

// The trimmed CustomerCode of each exploration report, in stored order; empty
// when the table is missing.
QStringList explorationCustomers(cc::engine::Database &db, const QString &year, int period,
                                 const std::optional<QString> &userId);

} // namespace cc::reports::performance
