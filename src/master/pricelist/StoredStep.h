// The writes of one client-module request as one write step, and the failure
// reply when they or their commit failed: "@@ERROR" + command + "@@" + reason.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace cc::master::pricelist {

// Notes a failure of a request of the client-module connection in `slot`.
void reportFailure(int slot, QStringView command, const QString &reason);

// Nothing when the writes are stored; else the command's failure reply.
[[nodiscard]] QCoro::Task<std::optional<QString>> storeAsOneStep(int slot, QStringView command,
                                                                std::function<void()> writes);

} // namespace cc::master::pricelist
