// The texts of the two monitors of the user-ID service.
//
// "@@CCMonitoring:@@" + five level fields of 20 (area, depot, stock point, route,
// sub-route) is answered "@@Sending-CCMonitor@@" + time stamp (40) + open
// outlets, customers, man-power, sub-routes (20 each) + 18 performance totals
// (20 each) + pending-order lines (20) + pending-order value (20) + the pending
// items (14 each; nothing when there are none).
//
// "@@CCProfitMonitoring:@@" + item key (20) + selector kind (20) + selector code
// (20) + five level fields is answered "@@Sending-CCProfitMonitor@@" + time stamp
// (40) + profitability block (200) + sales-trend block (300): 567 characters.
//
// Numbers are figure text (no blank in front), left-aligned in their width.
#pragma once

#include "reports/performance/NodeTotalsTable.h"
#include "reports/performance/ProfitabilityTable.h"
#include "reports/performance/SalesTrendTable.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTime>

#include <array>
#include <optional>

namespace cc::reports::performance {

inline const QString kSendingCCMonitor = QStringLiteral("@@Sending-CCMonitor@@");
inline const QString kSendingCCProfitMonitor = QStringLiteral("@@Sending-CCProfitMonitor@@");

inline constexpr qsizetype kProfitabilityBlockWidth = 200;
inline constexpr qsizetype kSalesTrendBlockWidth = 300;
inline constexpr qsizetype kPendingItemWidth = 14;

// The level words from the area down to the sub-route.
using LevelWords = std::array<QLatin1String, 5>;
inline constexpr LevelWords kCallsCycleLevelWords{QLatin1String("Area"), QLatin1String("Depo"),
                                                  QLatin1String("StockPoint"), QLatin1String("Route"),
                                                  QLatin1String("SubRoute")};
inline constexpr LevelWords kProfitLevelWords{QLatin1String("Area"), QLatin1String("Depo"), QLatin1String("SPoint"),
                                              QLatin1String("Route"), QLatin1String("SRoute")};

struct ChosenLevel {
    QString word;
    QString nodeCode;
};

// The five level fields of 20 are looked at from the sub-route up: the first
// whose trimmed text does not begin with exactly "All" is chosen (an empty
// field is chosen, with an empty node code); when all five begin with "All",
// the area's.
ChosenLevel chooseLevel(QStringView levelFields, const LevelWords &words);

// The working date as its day number, then the time of day as the fraction of
// the day, each as number text (blank in front) left-aligned in 20.
QString monitorTimeStamp(const QDate &workingDate, const QTime &now);

struct CallsCycleFigures {
    float openOutlets = 0;
    float customers = 0;
    float manPower = 0;
    float subRoutes = 0;
    PerformanceTotals totals{};
    float pendingLines = 0;
    double pendingValue = 0;
    QStringList pendingItems;
};

// Everything behind the time stamp.
QString callsCycleMonitorBody(const CallsCycleFigures &figures);

// The profit monitor's request, from the text behind the command.
struct ProfitRequest {
    QString itemKey;
    std::optional<ProfitSelector> selector;  // nothing: a kind that is not 0, 1 or 2
    QString selectorCode;
    QString levelText;
};
ProfitRequest readProfitRequest(QStringView rest);

// 200 characters: the nine sums and 20 blanks; all blanks without sums.
QString profitabilityBlock(const std::optional<ProfitSums> &sums);
// 300 characters; all blanks without a row.
QString salesTrendBlock(const std::optional<SalesTrendRow> &row);

} // namespace cc::reports::performance
