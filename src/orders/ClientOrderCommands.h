// The pending-order commands of the client-module port, each named after its command;
// the handler gets the whole text, command included.
//   "@@AddMovingControl@@"   code 21-40, description 41-90, days 91-110; a number of
//                            days that is negative or beyond 16 bits is refused
//   "@@FindMovingControl@@"  code 22-41
//   "@@GetComplementOfThisReportFromCC@@"  item 36-55, unit flag 56-75
//   "@@GetPendingOrder@@"    SP-number prefix 20-39 (blank: all), division 40-59
#pragma once

#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace cc::orders {

QCoro::Task<> SaveMovingControl(net::ConnectionPtr connection, QString text);
QCoro::Task<> FindMovingControl(net::ConnectionPtr connection, QString text);
QCoro::Task<> SendPOOutstandingForItem(net::ConnectionPtr connection, QString text);
QCoro::Task<> SendPendingOrderList(net::ConnectionPtr connection, QString text);

} // namespace cc::orders
