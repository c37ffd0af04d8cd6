// What the profit monitor reads of a year's sales trend (SalesTrendYear + yyyy
// + suffix, history database): the row of one product at one node (DescKey
// "area", "depo", "spoint", "route" or "sroute" in any case, and DescCode).
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace cc::engine {
class Database;
}

namespace cc::reports::performance {

struct SalesTrendRow {
    QString smallestUnit;
    double containedSmallUnit = 0;
    QString unitInReport;
    std::array<double, 12> periods{};
};

// The first matching row; nothing when none matches or the table is missing.
// Values without content read as 0 or blank.
std::optional<SalesTrendRow> salesTrendOf(cc::engine::Database &history, const QString &year, const QString &itemKey,
                                          const QString &levelWord, const QString &nodeCode);

} // namespace cc::reports::performance
