// The handlers of the customer groups and the divisions, one implementation for
// both (CodeGroupRecords.h gives their texts). Each takes the command text as
// it matched.
//
//   GetAllGroupCustomers / GetAllDivisions (+ a code prefix of 20): one record a
//       message on the list acknowledgement flag (3500 ms, the same record again
//       on a time-out), then the end marker by the standard reply loop, also
//       after the client stopped the list; a missing table: the end marker alone.
//   FindGroupCustomer / FindDivision + code: found marker + record, or the
//       not-found text, by the standard reply loop.
//   AddGroupCustomer / AddDivision + record: done text after the commit, else
//       "@@ERROR<command>@@" + reason.
//   DELETEGroupCustomer / DELETEDivision + code: done text after the commit; a
//       division that a customer or a division row names is refused.
#pragma once

#include "master/customerextras/ExtrasRequests.h"

namespace cc::master::customerextras {

QCoro::Task<> GetAllGroupCustomers(net::ConnectionPtr connection, QString text);
QCoro::Task<> GetAllDivisions(net::ConnectionPtr connection, QString text);
QCoro::Task<> FindGroupCustomer(net::ConnectionPtr connection, QString text);
QCoro::Task<> FindDivision(net::ConnectionPtr connection, QString text);
QCoro::Task<> AddGroupCustomer(net::ConnectionPtr connection, QString text, ExtrasServices services);
QCoro::Task<> AddDivision(net::ConnectionPtr connection, QString text, ExtrasServices services);
QCoro::Task<> DELETEGroupCustomer(net::ConnectionPtr connection, QString text);
QCoro::Task<> DELETEDivision(net::ConnectionPtr connection, QString text);

} // namespace cc::master::customerextras
