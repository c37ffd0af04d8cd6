// Waits for a server's transaction port to serve: it opens to its clients once
// the log-in to the info-center has given it its password.
#pragma once

#include <QString>

#include <cstdint>

namespace cc::bench {

// Posts `call` on the port until a "@@SendingDataToCCServer-Accepted@@" reply
// confirms it (then acknowledged); false when none came within a minute.
bool transactionConfirms(std::uint16_t port, const QString &versionTag, const QString &password, const QString &call);

} // namespace cc::bench
