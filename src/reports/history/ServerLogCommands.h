// The weekly call log on the transaction port:
//   "@@GetCCLogFromServerLogPeriod@@"  period code 1-20 (YYYYPPWW), date flag 21-40,
//        date 41-60 (a day number), filter field code 61-80 (1 CallsType ...
//        9 Division), filter value 81-100 (a LIKE pattern): per row
//        "@@SendingCCLogFromServer@@" + 1020-character row, acknowledged by
//        "@@SendingCCLogFromServerAccepted@@" + the row's number; then
//        "@@EOF-CCLogFromServer@@"
//   "@@GetOrderListingFromServerLogPeriod@@"  the same request, its own filter
//        codes (1 OutletType ... 5 Division): one line per run of rows with the
//        same NumberTRN and SPNumber, "@@SendingOrderListingFromServer@@" +
//        450-character line with the customer's address, acknowledged as above;
//        then "@@EOF-OrderListingFromServer@@"
// A period code that is not eight digits or whose year the server neither keeps
// nor may start (isListingYear, by `workingDate`), a date flag outside 16 bits or
// a date of flag 1 that is no number gets the end marker alone.
#pragma once

#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>

#include <functional>

namespace cc::reports::history {

QCoro::Task<> GetCCLogFromServerLogPeriod(net::ConnectionPtr connection, QString request,
                                          std::function<QDate()> workingDate);
QCoro::Task<> GetOrderListingFromServerLogPeriod(net::ConnectionPtr connection, QString request,
                                                 std::function<QDate()> workingDate);

} // namespace cc::reports::history
