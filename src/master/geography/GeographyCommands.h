// The geography requests of the client-module port that save, find and delete
// nodes and answer the access dates:
//   "@@FINDGeography:@@" (also behind "@@APPENDGeography@@") -> FINDGeography
//   "@@ADDGeography@@"          -> ADDGeography (with the salesman hand-over)
//   "@@DELETEGeography@@"       -> DELETEGeography
//   "@@GeographicList-Request@@" -> GeographicListRequest (SendGeographyLastUpdate)
//   "@@GetDateFileCustomers@@", "@@GetDateFilePriceTypes@@",
//   "@@GetDateFilePriceList@@"  -> SendFileDateTime with the family's table
//
// A save (with the hand-over of a sub-route's customers to its new salesman)
// and a delete each write as one write step; their replies go out after the
// commit, and a failure gets "@@ERROR<command>@@" and a short text instead.
#pragma once

#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>

#include <array>
#include <functional>

namespace cc::master::geography {

struct GeographyServices {
    std::function<QDate()> workingDate;  // the date of the access stamps and placings
};

// The potential-customer figures of a connection's last sub-route save (area,
// depot, stock point, route, sub-route): 0 on a new connection, carried by
// every done reply of a save as they stand.
struct GeographySaveFigures {
    std::array<int, 5> potentials{};
};

QCoro::Task<> FINDGeography(net::ConnectionPtr connection, QString text);
QCoro::Task<> ADDGeography(net::ConnectionPtr connection, QString text, GeographyServices services);
QCoro::Task<> DELETEGeography(net::ConnectionPtr connection, QString text, GeographyServices services);
QCoro::Task<> SendGeographyLastUpdate(net::ConnectionPtr connection, GeographyServices services);
QCoro::Task<> SendFileDateTime(net::ConnectionPtr connection, QString table);

} // namespace cc::master::geography
