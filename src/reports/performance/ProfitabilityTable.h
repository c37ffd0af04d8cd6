// What the profit monitor reads of the current period's product profitability
// (yyyy + PP + ProductProfitability + suffix, history database): the nine sums
// over the rows of one item, one product group or one principal.
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace cc::engine {
class Database;
}

namespace cc::reports::performance {

enum class ProfitSelector { Item, ProductGroup, Principal };

// SalesVolume, SalesValue, ReturnVolume, ReturnValue, BonusVolume, BonusValue,
// SalesCOGS, ReturnCOGS, BonusCOGS.
using ProfitSums = std::array<double, 9>;

// The sums (0 when no row matches; a value without content is passed over);
// nothing when the table is missing.
std::optional<ProfitSums> profitabilitySums(cc::engine::Database &history, const QString &year, int period,
                                            ProfitSelector selector, const QString &code);

} // namespace cc::reports::performance
