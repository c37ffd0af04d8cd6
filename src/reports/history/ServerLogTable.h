// What the weekly call-log listing reads: CallsCycleServerLog + period code +
// suffix in the history database of the period code's year, every row of the
// week or one day's, optionally only those whose chosen column matches a LIKE
// pattern. A week without a log lists no rows; the table is never created here.
#pragma once

#include "reports/history/HistoryListing.h"

#include <optional>

namespace cc::reports::history {

struct ServerLogSelection {
    int dateFlag = 0;                 // 0 the week by date, 1 one day by date, other: the week by NoUrut
    double day = 0;                   // the day of flag 1, a day number
    std::optional<QString> column;    // one of the fixed filter columns
    QString pattern;                  // the LIKE pattern of the column
};

// `periodCode` must be eight digits; the caller gives the row text.
ListingQuery weekLog(const QString &periodCode, const ServerLogSelection &selection);

} // namespace cc::reports::history
