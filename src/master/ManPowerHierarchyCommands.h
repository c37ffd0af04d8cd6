// The man-power hierarchy on the client-module port.
//
// Download ("@@GetAllManPowerHierarchy@@", "@@GetMasterAllManPower@@" and their
// "Turbo" forms): the hierarchy first when asked for ("...Hierarchy..."), bottom-up
// (for each executive the level-3 list of each of his level-2 members, then his
// level-2 list; the executives' list last), one numbered level record per message,
// each waiting for any confirmation, no watchdog; then the man-power list, one
// "@@SendingLevel0@@" record per message (3500 ms watchdog; "@@HierarchyLevel0Accepted@@"
// confirms) followed by "@@SendingAllManPowerHierarchyisDone@@", or in batches of
// 24, then 25 ("@@SendingAllManPowerInProgress@@") and the closing batch
// "@@SendingAllManPowerHierarchyTurboisDone@@". "@@GetMasterAllManPowerTurbo@@$$" +
// prefix lists only the codes beginning with the prefix.
//
// Upload: "@@SendingHierarchy@@" -> "@@HierarchyReadyToAccept@@"; each level record
// ("1" or "0" + "@@ServerMasterManPowerLevel" + tail + "@@" + fields) is stored, the
// first of its table emptying the table first, then "@@ServerMasterManPowerLevel-
// Accepted@@"; "@@DeleteLevel1Executive@@" empties every level table. A tail other
// than "1Executive", "0", "2" or "3" + a code that may name a table is refused.
//
// One member: OrganizeManPowerHierarchy places a man-power at a node ("$Organize$")
// or takes him out ("$Remove$"), for the dispatcher's "@@SaveManPowerHierarchy@@".
//
// Every write is one step per request; the confirmation goes out after its commit,
// a failure gets the command's error reply.
#pragma once

#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace cc::master {

QCoro::Task<> SendAllManPower(net::ConnectionPtr connection, QString text);
QCoro::Task<> SendAllManPowerTurbo(net::ConnectionPtr connection, QString text);
QCoro::Task<> SaveManPowerLevelRecord(net::ConnectionPtr connection, QString text);
QCoro::Task<> SendingHierarchy(net::ConnectionPtr connection, QString text);
QCoro::Task<> DeleteLevel1Executive(net::ConnectionPtr connection, QString text);

// `request`: the text behind "@@SaveManPowerHierarchy@@". True once stored; false
// when the member is not a man-power or the change could not be stored.
QCoro::Task<bool> OrganizeManPowerHierarchy(net::ConnectionPtr connection, QString request);

} // namespace cc::master
