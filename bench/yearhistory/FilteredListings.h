// The filters a client module sends on the week's call log, the week's order
// listing and the one-minute overview, as requests of the year-history
// benchmark: one salesman, one day of him, one order, one transaction, one
// item, a call type, one day of every salesman; a salesman with any customer,
// one customer, one report, one period, one day. Those that name one salesman, customer or document
// list about as many rows at any size; the others list more rows at a larger
// site and are held to their time per row.
#pragma once

#include "yearhistory/HistoryYear.h"

#include <QString>

#include <vector>

namespace cc::bench {

struct FilteredListing {
    QString name;
    QString text;            // the request
    QString rowMarker;       // a row message begins so
    QString acknowledgement; // a row's acknowledgement
    bool numbered = false;   // the acknowledgement carries the row's number
    bool narrow = false;     // one salesman, customer or document: within 3x or 0.2 s; else per row
};

// The requests on the salesman of `customer` (whose one-minute reports fall
// on the fourth working day of each period) in `period`.
std::vector<FilteredListing> filteredListings(const HistoryYear &year, int customer, int period);

} // namespace cc::bench
