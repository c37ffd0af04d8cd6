// What the sales-call record-card listing reads: the outlet's rows (DescKey
// "outlet", DescCode the outlet code) of the year's RecordCard, narrowed by up to
// three filters, in NoUrut order; in Code, NoUrut order when a filter's column is
// written exactly "SPNumber".
#pragma once

#include "reports/history/HistoryListing.h"

#include <optional>
#include <vector>

namespace cc::reports::history {

// One filter of a request: a column of the record card (any case) and a value,
// compared with LIKE when it holds a "*", else with "=".
struct SalesCallFilter {
    QString column;
    QString value;
};

// The query; nothing when a filter names no column of the record card or gives
// a numeric or date column a value that is no number. `year` must be four digits.
std::optional<ListingQuery> outletSalesCalls(const QString &year, const QString &outletCode,
                                             const std::vector<SalesCallFilter> &filters);

} // namespace cc::reports::history
