// The writes of one client-module request as one write step, and the failure
// reply when they or their commit failed: "@@ERROR" + command + "@@" + reason.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace cc::net {
class Connection;
}

namespace cc::master::pricelist {

// Notes a failure of a request of the connection, named by its service and slot.
void reportFailure(const net::Connection &connection, QStringView command, const QString &reason);

// Nothing when the writes are stored; else the command's failure reply (the
// failure noted for the client-module connection in `slot`).
[[nodiscard]] QCoro::Task<std::optional<QString>> storeAsOneStep(int slot, QStringView command,
                                                                std::function<void()> writes);

} // namespace cc::master::pricelist
