/*
 * Calls the builder a single time, when the coroutine runs, and returns the flag of the standard
 * reply loop.
 */
#include "reports/performance/MonitorSendLoop.h"

#include "net/Delivery.h"

namespace cc::reports::performance {

QCoro::Task<int> monitorSendLoop(net::ConnectionPtr connection, std::function<QString()> build,
                                 std::chrono::milliseconds watchdog)
{
    co_return co_await net::standardReplyLoop(std::move(connection), build(), watchdog);
}

} // namespace cc::reports::performance
