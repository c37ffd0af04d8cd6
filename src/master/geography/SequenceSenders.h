// The sub-route customer and visit-order senders of the client-module port:
//   "@@GetPrimarySubRouteListTurbo@@"   -> SendSubRouteCustomerListTurbo: every
//       customer of the primary sub-route, by Code, in one message (2701 ms)
//   "@@GetTodaySubRouteSequenceTurbo@@" -> SendTodaySubRouteSequenceTurbo: the
//       visit order's customers in one message (701 ms)
//   "@@GetTodaySubRouteSequence@@"      -> SendTodaySubRouteSequence: one
//       acknowledged "@@SendingCallsSequence@@" message per customer (3500 ms,
//       the customer acknowledgement flag), then "@@EOF-TodayCallsSequence@@"
//   "@@GetOutletSequenceInSubRoute@@"   -> SendOutletSequenceInSubRoute: code and
//       placing date of every row in one message (1701 ms)
// The one-message forms put their end marker in front of the data and go again
// on every watchdog time-out until the socket reports them sent.
//
// The visit-order senders delete the rows of customers that are gone (only when
// the look-up ran and found none) and never create a sequence table: a sub-route
// without one gets its marker alone.
#pragma once

#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace cc::master::geography {

QCoro::Task<> SendSubRouteCustomerListTurbo(net::ConnectionPtr connection, QString subRoute);
QCoro::Task<> SendTodaySubRouteSequenceTurbo(net::ConnectionPtr connection, QString subRoute);
QCoro::Task<> SendTodaySubRouteSequence(net::ConnectionPtr connection, QString subRoute);
QCoro::Task<> SendOutletSequenceInSubRoute(net::ConnectionPtr connection, QString subRoute);

} // namespace cc::master::geography
