// The monitors' send loop: the reply is built, sent and waited for; when the
// watchdog (701 ms) fires before the send has completed, it is built again,
// with the time of that moment, and sent again. The loop ends when the send
// completes or the connection ends (or is given up, which bounds it).
#pragma once

#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>

namespace cc::reports::performance {

// The final send flag (Done, or Closed).
QCoro::Task<int> monitorSendLoop(net::ConnectionPtr connection, std::function<QString()> build,
                                 std::chrono::milliseconds watchdog);

} // namespace cc::reports::performance
