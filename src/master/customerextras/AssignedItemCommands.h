// The handlers of the assigned items. Client-module port:
//   AssignedItemIs + "EraseTable" + customer: the customer's items erased;
//   AssignedItemIs + customer (20) + length (2) + item: one item added (its
//       first 20 characters, trimmed; the customer upper-cased, the item as
//       sent); both answer "@@AssignedItemIsAccepted@@" once, after the
//       commit, else "@@ERRORAssignedItemIs@@" + reason. The connection's
//       first-record flag (the man-power level records') is never looked at.
//   FINDAssignedItem: + customer (20) + item (20): "@@FindAssignedItemResult@@"
//       + "@@ItemAvailable@@" for one row or more, else "@@ItemNotFound@@" (701 ms).
//   GetAllAssignedItem: + customer: "@@SendingAssignedItems@@" + each item code
//       in 20, in code order (1701 ms).
// User-ID port:
//   GetSelectedItem (customer code already cut by the service): one record a
//       message, "@@SendingSelectedItem@@" + first-record mark + code (20) +
//       LastUpdate (50), acknowledged by "@@SelectedItem-Accepted@@" (3500 ms,
//       resent on a time-out, the connection's end stops the list), then
//       "@@SendingSelectedItem-EOF@@" by the standard reply loop.
#pragma once

#include "master/customerextras/ExtrasRequests.h"

namespace cc::master::customerextras {

QCoro::Task<> AssignedItemIs(net::ConnectionPtr connection, QString text, ExtrasServices services);
QCoro::Task<> FINDAssignedItem(net::ConnectionPtr connection, QString text);
QCoro::Task<> GetAllAssignedItem(net::ConnectionPtr connection, QString text);
QCoro::Task<> GetSelectedItem(net::ConnectionPtr connection, QString customerCode);

} // namespace cc::master::customerextras
