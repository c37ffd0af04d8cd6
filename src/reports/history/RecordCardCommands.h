// The market-audit and supervisor-call record cards of one outlet for one year,
// on the transaction port:
//   "@@GetMKTAuditRecordCard@@"  year 1-20, outlet code 21-40: per row
//        "@@SendingMKTAuditRecordCard@@" + the customer's name (50) + 800-character
//        row, then "@@EOF-MKTAuditRecordCard@@"
//   "@@GetSPVCallsRecordCard@@"  the same with "@@SendingSPVCallsRecordCard@@",
//        820-character rows and "@@EOF-SPVCallsRecordCard@@"
// The outlet is looked up first: one that is not a customer gets
// "@@NoFindCustomers@@" alone, whatever the year, and no history file is touched.
// A customer's request for a year that is not four digits, or that the server
// neither keeps nor may start (isListingYear, by `workingDate`), gets the end
// marker alone and touches no history file either.
#pragma once

#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>

#include <functional>

namespace cc::reports::history {

QCoro::Task<> GetMKTAuditRecordCard(net::ConnectionPtr connection, QString request,
                                    std::function<QDate()> workingDate);
QCoro::Task<> GetSPVCallsRecordCard(net::ConnectionPtr connection, QString request,
                                    std::function<QDate()> workingDate);

} // namespace cc::reports::history
