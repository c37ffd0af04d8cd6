// What the calls-cycle monitor reads of the tables of one node of the
// geography (level word "Area", "Depo", "StockPoint", "Route" or "SubRoute"
// and a node code), both with a row per outlet type:
//   OutletPosition + word + node + suffix (current database): open outlets;
//   yyyy + PP + OutletTypePerformanceBy + word + node + suffix (history
//   database of the current period's year): the 18 call-performance totals.
// The performance tables are only read: no part of the server makes them. A
// node code that may not stand in a table name (quotes, brackets, empty) is a
// table that is not there; a missing table gives 0, a value without content
// counts as 0.
#pragma once

#include <QString>

#include <array>

namespace cc::engine {
class Database;
}

namespace cc::reports::performance {

// The 18 totals in the order of the monitor's reply: TotalCalls, TotalEffCall,
// TotalNotCall, TotalTimeOutCall, TotalVolume, TotalReturn, the same six with
// the ending NPL, then with the ending Drive.
using PerformanceTotals = std::array<double, 18>;
const std::array<QString, 18> &performanceColumns();

// The sum of TotalOpenOutlets, added in single precision.
float openOutlets(cc::engine::Database &current, const QString &levelWord, const QString &nodeCode);

// `yearPeriod` is yyyy + PP ("200503").
PerformanceTotals performanceTotals(cc::engine::Database &history, const QString &yearPeriod,
                                    const QString &levelWord, const QString &nodeCode);

} // namespace cc::reports::performance
