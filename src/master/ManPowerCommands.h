// The man-power record commands of the client-module port. Each opens the current
// database in its connection's slot, does its work and answers once (single send):
//
//   ADDMANPOWER            "@@ADDMANPOWER@@" + the 800-character record: stored ->
//                          "@@ADDMANPOWERDONE@@" + the number of man-power (leading
//                          blank); van held by another -> "@@ERROR-ADDMANPOWER@@Canvass-
//                          Van has been assigned to other salesman"; not stored ->
//                          "@@ERROR-ADDMANPOWER@@" + a short reason
//   DELETERECORDMANPOWER   "@@DELETERECORDMANPOWER@@" + two digits of length + code:
//                          open outlets -> "@@ERRORDELETERECORDMANPOWER@@" + their
//                          number; else deleted unless placed in the hierarchy ->
//                          "@@DELETERECORDMANPOWERis@@" + the number of man-power
//   FIND_MANPOWER          "@@FIND-MANPOWER:@@" (behind 32 unread characters) + two
//                          digits of length + code -> "@@FindManPower@@" + the record
//                          or "@@NoFindManPowers@@"
//   SendAssignedWareHouses "@@GetManPowerWareHouseFromCC@@" + scope (20) + key (20):
//                          one "@@SendingAssingedWareHouse@@" record per man-power of
//                          the scope, each confirmed, then "@@AllWareHouse-EOF@@"
//
// Done replies go out only once the writes are stored.
#pragma once

#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace cc::master {

QCoro::Task<> ADDMANPOWER(net::ConnectionPtr connection, QString text);
QCoro::Task<> DELETERECORDMANPOWER(net::ConnectionPtr connection, QString text);
QCoro::Task<> FIND_MANPOWER(net::ConnectionPtr connection, QString text);
QCoro::Task<> SendAssignedWareHouses(net::ConnectionPtr connection, QString text);

} // namespace cc::master
