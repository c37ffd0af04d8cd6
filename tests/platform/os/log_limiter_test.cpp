// Log lines a peer can cause over and over: per kind at most one a second, the rest
// counted.
#include "platform/os/LogLimiter.h"

#include <gtest/gtest.h>

namespace log_limiter_test {

TEST(LogLimiter, AtMostOneLineASecondPerKindTheRestCounted)
{
    for (int i = 0; i < 50; ++i)
        cc::os::logLimited("test flood", QStringLiteral("flood line %1").arg(i));
    cc::os::logLimited("test other kind", QStringLiteral("another kind is written"));
    const cc::os::LogLimiterCounts flood = cc::os::logLimiterCounts("test flood");
    EXPECT_EQ(flood.written, 1);
    EXPECT_EQ(flood.leftOut, 49);
    EXPECT_EQ(cc::os::logLimiterCounts("test other kind").written, 1);
}

} // namespace log_limiter_test
