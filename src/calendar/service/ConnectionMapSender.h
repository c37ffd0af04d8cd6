// `SendConnectionMap`: on one connection of the master calendar service, the
// module map, the registered work-stations and the calendar block, each list
// sent only after the previous one was acknowledged with
// "@@InfoCenterAccepted@@" (an empty list as an empty message, acknowledged
// like a list). The waits are the connection's own and bounded by its give-up
// time; a connection that closes, or is given up, ends the exchange.
#pragma once

#include "calendar/service/MapMessages.h"

#include "net/Connection.h"
#include "net/WaitFlags.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <vector>

namespace cc::calendar {

// The flag an acknowledgement of a list moves.
inline constexpr net::WaitFlag kMapAcknowledgement = net::WaitFlag::List;

// The messages of the exchange from MainZOTA, opened for the connection's slot
// in the workspace "MainZOTA", and from the program's calendar values as they
// stand. Nothing when MainZOTA or the module map cannot be read (a missing
// table is an empty list).
std::optional<std::vector<OutgoingMessage>> connectionMapMessages(net::Connection &connection);

QCoro::Task<> SendConnectionMap(net::ConnectionPtr connection);

} // namespace cc::calendar
