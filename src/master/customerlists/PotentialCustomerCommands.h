// "@@GetPotentialCustomers@@": per outlet type, the customers that could buy an
// item ("ByItem", exact case) or the open-outlet counters of one hierarchy node
// (any other mode is the level word of "OutletPosition" + word + node code).
// One 118-character record per message, each awaiting
// "@@PotentialCustomer-Accepted@@" and sent again every 3500 ms until it comes;
// "@@StopLoadingCustomers@@" ends the transfer without an end marker.
#pragma once

#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace cc::master::customerlists {

QCoro::Task<> GetPotentialCustomers(net::ConnectionPtr connection, QString text);

// The by-item form: capability-0 customers of each outlet type plus the
// assignments of the item to its capability-7 customers.
QCoro::Task<> SendPotentialCustomersByAssignedItem(net::ConnectionPtr connection, QString itemCode);

// The by-level form. Only the nine outlet-position tables are read: the level
// word in any case, with a node code that can stand in a table name (none for
// LevelExecutive); anything else answers the no-records marker.
QCoro::Task<> SendOutletPositionOfLevel(net::ConnectionPtr connection, QString levelWord, QString nodeCode);

} // namespace cc::master::customerlists
