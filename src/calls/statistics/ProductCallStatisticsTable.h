// The month's product call statistics of a year's history database, "RecordCard"
// + yyyy + pp + suffix (layout: schema customerMonthlyCardLayout()): per
// salesman and item, the calls, the effective calls, the volume sold and
// returned in smallest units and the last stock found at an outlet.
#pragma once

#include "calls/CallRow.h"

#include <optional>

namespace cc::engine {
class Database;
}

namespace cc::calls {

// The month's table name; empty when the year or period cannot name one.
QString productCallStatisticsTableName(const QString &year, int period);

// One call added to its salesman's row of an item.
struct ProductCallPosting {
    QString year;
    int period = 0;
    CallRow key;               // CustCode, DescKey "produk", DescCode, fitted to the layout
    double workingDay = 0;     // EndingStockDate of a row the call starts
    double effectiveCalls = 0; // added to TotalEffCall: 1 a sale, -1 a return
    double volume = 0;         // added to TotalVolume
    double returned = 0;       // added to TotalReturn
    // The stock found at the outlet and the day (SP date) it was found.
    std::optional<std::pair<double, double>> endingStock;
};

// Counts the call (TotalCalls + 1) with its figures, adding the row with every
// counter 0 and making the month's table when missing.
void postProductCall(engine::Database &history, const ProductCallPosting &posting);

} // namespace cc::calls
