#include "reports/performance/MonitorSendLoop.h"

#include "net/Delivery.h"

namespace cc::reports::performance {

QCoro::Task<int> monitorSendLoop(net::ConnectionPtr connection, std::function<QString()> build,
                                 std::chrono::milliseconds watchdog)
{
    net::Delivery delivery(connection, net::WaitFlag::Send, watchdog);
    for (;;) {
        if (!delivery.send(build()))
            co_return net::FlagValue::Closed;
        const int value = co_await delivery.wait();
        if (value != net::FlagValue::TimedOut)
            co_return value;
    }
}

} // namespace cc::reports::performance
