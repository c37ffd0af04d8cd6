// The customer list senders of the client-module port. Each record or batch
// waits for the client's acceptance ("@@AllCustomersAccepted@@"; for the list by
// name "@@GetAllCustomersOnlyByName-Confirmed@@" with "goahead") and goes again
// when the watchdog fires first; a stop ("@@StopLoadingCustomers@@", "stop")
// ends the listing without its end marker.
//   GetCustomerListByHierarchy: batches of 25 short records (3701 ms) from the
//       general rows, then the division rows, the rest behind "@@AllCustomers-EOF@@";
//       a customer appears once per matching row; a mode other than 0, 1, 2
//       answers "@@AllCustomers-EOF@@" alone;
//   GetAllCustomers: by code prefix (with "@@SalesmanLink@@", a salesman's
//       customers of no division, or with "$division$" a division's customers,
//       "*" standing for any salesman there), one record per message (3500 ms),
//       at most 25, then "@@AllCustomers-EOF@@"; nothing found
//       "@@AllCustomers-NoRecords@@";
//   GetAllCustomersOnlyByName: pages of 25 rows by name prefix (701 ms), each
//       page carrying every record of the listing so far, then
//       "@@EOF-SendingAllCustomerByName@@".
#pragma once

#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace cc::master::customerlists {

QCoro::Task<> GetCustomerListByHierarchy(net::ConnectionPtr connection, QString text);
QCoro::Task<> GetAllCustomers(net::ConnectionPtr connection, QString text);
QCoro::Task<> GetAllCustomersOnlyByName(net::ConnectionPtr connection, QString text);

QCoro::Task<> SendCustomerListByHierarchy(net::ConnectionPtr connection, int mode, QString key, QString outletType);
QCoro::Task<> SendDivisionCustomers(net::ConnectionPtr connection, QString division, QString salesman, QString prefix);
// Without a salesman every customer matching the prefix.
QCoro::Task<> SendAllCustomers(net::ConnectionPtr connection, QString prefix, std::optional<QString> salesman);
QCoro::Task<> SendAllCustomersByName(net::ConnectionPtr connection, QString division, QString prefix);

} // namespace cc::master::customerlists
