// "@@GetAllCustomersOnly@@" on the client-module port: the full record of every
// customer matching up to two filters (kind 1 Code, 2 OutletType,
// 3 UnderSubRouteCode, 4 HandleBySalesman, 5 GroupCode; each value a LIKE
// pattern) in salesman or code order. "@@ListOfCustomersAre@@" and the count
// first (acknowledged), then one "@@SendingCustomersOnly@@" record per customer,
// acknowledged by "@@AllCustomersAccepted@@" and the record's number, then
// "@@AllCustomers-EOF@@". A record goes again after its watchdog (3701 ms) only
// while the number acknowledged last is another record's and nothing of it
// waits unsent. Nothing found: the end marker alone, no count.
// A kind 6 (a division) in either filter lists the division rows matching the
// filters, then the general rows held as a whole ("$general$"), each joined to
// the customer's general row; the count message always goes.
// A first kind outside 0 to 6 or a table that cannot be read:
// "@@AllCustomers-NoRecords@@". A stop ends the listing without its end marker.
#pragma once

#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace cc::master::customerlists {

QCoro::Task<> GetAllCustomersOnly(net::ConnectionPtr connection, QString text);

} // namespace cc::master::customerlists
