// The in-use lock commands of the client-module port:
//
//   GetAllMasterInUsed  "@@GetAllMasterInUsed@@" (with "$EraseMasterInUsed$" anywhere:
//                       every lock cleared first): one "@@SendingMasterInUsed@@" record
//                       per lock, each confirmed by "@@SendingMasterInUsed-Accepted@@"
//                       (3500 ms watchdog; a stop ends the list), then
//                       "@@EOF-SendingMasterInUsed@@"
//   TestChangingSubrouteSalesman, TestChangingSubrouteSalesmanForGeoHierarchy: whether
//                       a change meets a lock -> "@@TestChangingSubRouteSalesmanIsOK@@ 0"
//                       or "@@ERRORChangingSubRouteSalesman@@" and its text. Only a
//                       lock table that does not exist counts as no lock; any other
//                       failure refuses.
#pragma once

#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace cc::master {

inline constexpr QStringView kChangeAllowed = u"@@TestChangingSubRouteSalesmanIsOK@@ 0";
inline constexpr QStringView kChangeRefused =
    u"@@ERRORChangingSubRouteSalesman@@SubRoute/Salesman is in-used. Unable to change. Please try in a few momments.";
inline constexpr QStringView kGeoChangeRefused = u"@@ERRORChangingSubRouteSalesman@@SubRoute/Salesman is in-used. "
                                                 u"Unable to change. Please try again in a few momments.";

QCoro::Task<> GetAllMasterInUsed(net::ConnectionPtr connection, QString text);
QCoro::Task<> TestChangingSubrouteSalesman(net::ConnectionPtr connection, QString text);
QCoro::Task<> TestChangingSubrouteSalesmanForGeoHierarchy(net::ConnectionPtr connection, QString text);

} // namespace cc::master
