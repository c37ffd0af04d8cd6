// The running sums and day counts of a service-level row.
#include "reports/history/OrderFulfilmentRow.h"

#include "platform/text/Numbers.h"

#include <gtest/gtest.h>

#include <vector>

namespace order_fulfilment_test {

using namespace cc::reports::history;

TEST(OrderFulfilment, QuantitiesRoundHalfToEvenAfterEveryAddition)
{
    const struct { std::vector<double> contributions; std::vector<qint32> totals; } cases[] = {
        {{2.5, 1.5}, {2, 4}},            // 2.5 -> 2, then 3.5 -> 4
        {{0.5, 0.5, 0.5}, {0, 0, 0}},    // each half goes back to 0
        {{1.5, 1.0}, {2, 3}},
        {{-2.5}, {-2}},
        {{3e9}, {0}},                    // beyond 32 bits: the total stays
    };
    for (const auto &c : cases) {
        qint32 total = 0;
        for (std::size_t i = 0; i < c.contributions.size(); ++i) {
            total = addQuantity(total, c.contributions[i]);
            EXPECT_EQ(total, c.totals[i]) << "step " << i;
        }
    }
}

TEST(OrderFulfilment, DayCountsIgnoreTheTimeAndAreNeverNegative)
{
    const double jan10 = cc::text::dayNumber(QDate(2025, 1, 10));
    const struct { double from, to; qint32 days; } cases[] = {
        {jan10, jan10 + 5, 5},
        {jan10 + 0.9, jan10 + 1.1, 1},  // late on one day to early on the next
        {jan10, 0, 0},                  // to 30 December 1899: negative, so 0
        {jan10, jan10, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(daysBetween(c.from, c.to), c.days) << c.from << " " << c.to;
}

} // namespace order_fulfilment_test
