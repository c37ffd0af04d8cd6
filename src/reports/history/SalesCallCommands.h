// The sales-call record card of one outlet for one year, on the transaction port:
//   "@@GetSalesCallsRecordCard@@"  year 1-20, outlet code 21-40, then up to three
//        filters (column 20, value 20) from 41: per row
//        "@@SendingSalesCallsRecordCard@@" + the customer's name (50) + 1620-character
//        row, then "@@EOF-SalesCallsRecordCard@@"
//        When a filter column is written exactly "SPNumber", each order row
//        (CallsType 1) is followed by its payment rows (each with its giro rows),
//        the order's rows of the item and the item's service rows up to the next
//        row's date, the working date after the last row.
//   "@@GetSalesCallsRecordCardServiceLevel@@"  year 1-20, customer code or a
//        pattern with "*" 21-40, filter name 41-60 (blank, or "periode" in any
//        case), period 61-80: for every matching customer in code order, one
//        "@@SendingSalesCallsRecordCard@@" + name (50) + 510-character row per
//        order run of its successful orders; one end marker after the last.
// An outlet that is not a customer (no customer matching the code or pattern) gets
// "@@NoFindCustomers@@" alone, whatever else the request holds. A customer's
// request for a year that is not four digits or that the server neither keeps nor
// may start (isListingYear), with a filter column the record card does not have or
// a value that is no number for a numeric column (a filter name other than
// "periode", a period that is no number) gets the end marker alone. No history
// file is created or opened for a refused request. The service level opens the
// year's file of an accepted request before it looks for the customers; the
// record card looks the outlet up first.
#pragma once

#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>

#include <functional>

namespace cc::reports::history {

QCoro::Task<> GetSalesCallsRecordCard(net::ConnectionPtr connection, QString request,
                                      std::function<QDate()> workingDate);
QCoro::Task<> GetSalesCallsRecordCardServiceLevel(net::ConnectionPtr connection, QString request,
                                                  std::function<QDate()> workingDate);

} // namespace cc::reports::history
