// The one-minute report listings of the transaction port:
//   "@@GetOneMinuteReport@@"          customer 1-20, year 21-40, report code 41-60:
//                                     "@@SendingOneMinuteReport@@" + 1600-character row
//                                     per report, "@@EOF-OneMinuteReport@@" + count
//   "@@GetProgressOneMinuteReport@@"  the same fields: every progress line of the year,
//                                     "@@SendingProgressOneMinuteReport@@" + 160-character
//                                     row, "@@EOF-OneMinuteProgressReport@@" + count
//   "@@GetOMRProgressReport@@"        customer 1-20, report code 21-40, period mode
//                                     41-60 (0: only the current period's lines, 1: all),
//                                     year 61-80; rows and end marker as above
//   "@@GetOneMinuteReportAll@@"       first field code 1-20 and value 21-40, second
//                                     code 41-60 and value 61-80 (codes: 1 ReportDate,
//                                     2 ReportWeek, 3 ReportPeriod, 4 the value is the
//                                     year, 5 ReportCode, 6 CustomerCode, 7 UserID; the
//                                     second value's leading number: 0 by date, else by
//                                     customer), theme 101-120: "@@SendingOMR@@" +
//                                     1670-character row per report with its customer's
//                                     name ("N/A") and progress count; "@@EOF-OMR@@"
// Each row waits for "@@RecordCard-Accepted@@". A year that is not four digits, a
// year the server neither keeps nor may start (isListingYear) or a period mode
// other than 0 and 1 gets the end marker with the count 0 alone; so do an
// overview's field code outside 0 to 7 and a theme that is no number.
#pragma once

#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>

#include <functional>

namespace cc::reports::history {

// `workingDate` tells which years are served (isListingYear).
QCoro::Task<> GetOneMinuteReport(net::ConnectionPtr connection, QString request, std::function<QDate()> workingDate);
QCoro::Task<> GetProgressOneMinuteReport(net::ConnectionPtr connection, QString request,
                                         std::function<QDate()> workingDate);
// `currentPeriod` answers `LocalPeriodMonth`, which period mode 0 lists.
QCoro::Task<> GetOMRProgressReport(net::ConnectionPtr connection, QString request,
                                   std::function<int()> currentPeriod, std::function<QDate()> workingDate);
// `workingDate` also gives the overview's year when no field code 4 names one.
QCoro::Task<> GetOneMinuteReportAll(net::ConnectionPtr connection, QString request,
                                    std::function<QDate()> workingDate);

} // namespace cc::reports::history
