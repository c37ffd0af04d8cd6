// What the sales-call record-card listing reads: the outlet's rows (DescKey
// "outlet", DescCode the outlet code) of the year's RecordCard, narrowed by up to
// three filters, in NoUrut order; in Code, NoUrut order when a filter's column is
// written exactly "SPNumber"; then every order row (CallsType 1) brings its
// payment rows (each followed by its giro rows), the order's rows of that item
// and the item's service rows up to the next order row's date (the working date
// after the last) nested under it.
#pragma once

#include "reports/history/HistoryListing.h"

#include <QDate>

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
                                             const std::vector<SalesCallFilter> &filters, QDate workingDate);

} // namespace cc::reports::history
