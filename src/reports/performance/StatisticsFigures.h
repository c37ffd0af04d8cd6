// The three count figures of a period in a year's history database, each for
// the salesman, the whole company ("level0") or the total over a sales team:
//   CountCustomerLoyalty  loyalty rows (CustomersLoyalty)
//   SumTotalCalls         the call counters (TotalCalls), each a whole number
//   CountExplorations     exploration reports (one-minute reports of theme 1);
//                         a salesman's count takes only the customers he still
//                         handles, the company's and a team member's take all.
// The period is the period argument of the request (16 bits; a period that does
// not fit gives 0).
#pragma once

#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace cc::reports::performance {

QCoro::Task<double> CountCustomerLoyalty(net::ConnectionPtr connection, QString request);
QCoro::Task<double> SumTotalCalls(net::ConnectionPtr connection, QString request);
QCoro::Task<double> CountExplorations(net::ConnectionPtr connection, QString request);

} // namespace cc::reports::performance
