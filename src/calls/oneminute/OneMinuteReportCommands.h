// The transaction service's one-minute report saves and the item information.
//
//   "@@SendingOneMinuteReportToServer@@"  SaveOneMinuteReport
//   "@@SendingProgressOneMinuteReport@@"  SaveOneMinuteProgressReport
//       the row goes into the history database of the year the request names (four
//       digits; the file is made when missing, for the working year and its
//       neighbours only) as one write step; the dispatcher's acceptance goes out
//       once it is stored. A year of another form, a year that is neither served
//       by an existing file nor next to the working year, or a value its column
//       cannot take, fails the request whole (nothing made or stored).
//   "@@FINDCustomerItemInfo@@"            SendCustomerItemInfo
//       leaves the item answer in the connection's result text.
#pragma once

#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QDate>

#include <functional>

namespace cc::calls {

struct OneMinuteServices {
    std::function<QDate()> workingDate; // today when empty
};

QCoro::Task<> SaveOneMinuteReport(net::ConnectionPtr connection, QString request, OneMinuteServices services);
QCoro::Task<> SaveOneMinuteProgressReport(net::ConnectionPtr connection, QString request,
                                          OneMinuteServices services);
QCoro::Task<> SendCustomerItemInfo(net::ConnectionPtr connection, QString request);

} // namespace cc::calls
