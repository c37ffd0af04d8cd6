// The handlers of a customer's division rows (DivisionRowRecords.h gives the
// records). Each takes the command text as it matched.
//
//   GetCustomerMultiDivision + customer: one division row a message, with the
//       customer's guarantees of that division valid on the working date, on
//       the list acknowledgement flag (3500 ms, resent on a time-out), then
//       "@@EOF-CustomerMultiDivision@@" by the standard reply loop, also after
//       a stop.
//   RemoveMultiDivision + removal request: the row, its counters (only when a
//       row went) and the customer's place in the named sub-route's visit
//       order go in one step; "@@RemoveMultiDivisionIsDone@@" after the commit.
//   AddMultiCycle + multi-cycle record: the row added or overwritten, the
//       remaining credit moved by the change of the limit, a hold released,
//       the counters and visit orders moved; "@@AddMultiCycle-Accepted@@"
//       after the commit (701 ms).
//   UpdateMultiDivisionCycle + division cycle record: the row's sub-routes and
//       salesman changed, the counters moved from the stored row's old place to
//       the new one and the visit orders moved; "@@UpdateMultiDivisionCycle-
//       Accepted@@" after the commit (1701 ms).
// A failure answers "@@ERROR<command>@@" + reason and stores nothing.
#pragma once

#include "master/customerextras/ExtrasRequests.h"

namespace cc::master::customerextras {

QCoro::Task<> GetCustomerMultiDivision(net::ConnectionPtr connection, QString text, ExtrasServices services);
QCoro::Task<> RemoveMultiDivision(net::ConnectionPtr connection, QString text, ExtrasServices services);
QCoro::Task<> AddMultiCycle(net::ConnectionPtr connection, QString text, ExtrasServices services);
QCoro::Task<> UpdateMultiDivisionCycle(net::ConnectionPtr connection, QString text, ExtrasServices services);

} // namespace cc::master::customerextras
