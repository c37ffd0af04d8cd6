// The sales-call record card of one outlet for one year, on the transaction port:
//   "@@GetSalesCallsRecordCard@@"  year 1-20, outlet code 21-40, then up to three
//        filters (column 20, value 20) from 41: per row
//        "@@SendingSalesCallsRecordCard@@" + the customer's name (50) + 1620-character
//        row, then "@@EOF-SalesCallsRecordCard@@"
// An outlet that is not a customer gets "@@NoFindCustomers@@" alone; a year that is
// not four digits, a filter column the record card does not have or a value that
// is no number for a numeric column gets the end marker alone. Nothing is
// created or opened for a refused request.
#pragma once

#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace cc::reports::history {

QCoro::Task<> GetSalesCallsRecordCard(net::ConnectionPtr connection, QString request);

} // namespace cc::reports::history
