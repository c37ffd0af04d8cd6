// The call statistics of a sales-call record: what the call adds to the month's
// product call statistics, the month's product profitability and the year's
// sales trend (under the salesman, the levels above him, the outlet type and
// the sub-route's geography). Worked out from the record and its record-card
// row before anything is written, each posting checked against its table's
// layout (a code longer than its column refuses the record); then posted inside
// the record's write step.
//
// Not-success and time-out calls post nothing. A call-cycle record of the
// success group, or of no known result, counts in the month's statistics; one of
// the success group also adds its volume and posts its sales trend. Every
// success-group record, invoicing ones included, posts its profitability unless
// it is an order line (TypeCall 1). Year and period are the calendar's.
#pragma once

#include "calls/CallRow.h"
#include "calls/statistics/ProductCallStatisticsTable.h"
#include "calls/statistics/ProductProfitabilityTable.h"
#include "calls/statistics/SalesTrendTable.h"

#include <QDate>

#include <optional>
#include <vector>

namespace cc::calls {

struct StatisticsContext {
    bool invoicing = false;
    QString year;          // the first four characters of the current period code
    int periodMonth = 0;   // `LocalPeriodMonth`
    QDate workingDate;
};

struct CallStatistics {
    std::optional<ProductCallPosting> productCall;
    std::optional<ProfitabilityPosting> profitability;
    std::vector<SalesTrendPosting> salesTrend;
};

// Whether the call posts a sales trend, for which the sub-route's geography
// chain is looked up.
bool postsSalesTrend(const CallRow &card, bool invoicing);

// The postings of the call. `geographyChain` is the sub-route code in 20
// characters followed by its area, depot, stock point and route (20 each), or
// one blank when the sub-route is unknown.
CallStatistics callStatisticsOf(const QString &record, const CallRow &card, const StatisticsContext &context,
                                const QString &geographyChain);

// Makes the postings on the year's history database, inside the caller's write step.
void postCallStatistics(engine::Database &history, const CallStatistics &statistics);

} // namespace cc::calls
