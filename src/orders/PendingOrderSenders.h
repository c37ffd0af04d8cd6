// The acknowledged senders of the pending orders on the transaction port:
// "@@FINDPendingOrder@@" (the open lines of one SP number and division, each
// confirmed with "@@SendingPendingOrder-Accepted@@" and a value: 1 next, 2 or 3 end
// with the end marker, 5 stop, 10 or the 6000 ms watchdog the same message again, 0
// keep waiting, any other the same line again) and "@@GetAllPendingOrderListing@@"
// (the lines of a division, sorted by outlet, each confirmed on the record flag; a
// row whose watchdog fires after the client echoed its number is not sent twice).
#pragma once

#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace cc::orders {

QCoro::Task<> SendPendingOrderBySPNumber(net::ConnectionPtr connection, QString request);
QCoro::Task<> SendPendingOrderListing(net::ConnectionPtr connection, QString request);

} // namespace cc::orders
