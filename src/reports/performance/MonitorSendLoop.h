// The monitors' send loop: the reply is built when it is sent, and waited for
// by the reply loop: the watchdog's time-outs while it is still leaving (a
// client that reads slowly) write nothing again, so the client gets it once.
// The loop ends when the send completes or the connection ends (or is given
// up, which bounds it).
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
