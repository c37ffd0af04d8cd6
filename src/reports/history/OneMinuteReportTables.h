// What the one-minute report listings read: the reports of a year
// (OneMinuteReport + yyyy + suffix) and their progress lines
// (OneMinuteProgressReport + yyyy + suffix), of one customer and one report
// code, by ReportDate. The codes are compared as the engine compares text.
#pragma once

#include "reports/history/HistoryListing.h"

#include <optional>
#include <vector>

namespace cc::reports::history {

// `year` must be four digits.
ListingQuery oneMinuteReports(const QString &year, const QString &customerCode, const QString &reportCode);
// The overview: every report of `theme` in the year, narrowed by each filter
// (a column compared with a LIKE pattern), by date or by customer. A missing
// table lists no rows; the row text is the caller's.
struct OverviewFilter {
    QString column;  // one of the fixed filter columns
    QString pattern;
};
ListingQuery reportOverview(const QString &year, const std::vector<OverviewFilter> &filters, double theme,
                            bool customerOrder);
// The number of progress lines of one report; 0 when they cannot be counted.
int progressLineCount(cc::engine::Database &history, const QString &year, const QString &reportCode,
                      const QString &customerCode);

// Only the lines of `period` when one is given.
ListingQuery progressReports(const QString &year, const QString &customerCode, const QString &reportCode,
                             std::optional<int> period);

} // namespace cc::reports::history
