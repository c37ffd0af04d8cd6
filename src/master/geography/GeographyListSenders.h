// The geography list senders of the client-module port, each waiting on the
// list acknowledgement flag ("@@GetAllGeography-Accepted@@",
// "@@SubRouteAccepted@@", "@@SendingGeoGraphyInProgress-Accepted@@"; a stop
// text ends the list without its end message):
//   SendGeographyList: one "@@SendingArea@@" record per message behind the
//       first-record character (3500 ms), then "@@SendingAreaFinished@@";
//   SendGeographyListTurbo: batches of exactly 100 turbo records, numbered by
//       the record after them (101, 201, ...; 1701 ms), then
//       "@@SendingAreaTurboFinished@@" with the rest;
//   SendAllSubRoutesAtOnce: every sub-route's parent row, 49 in the first
//       batch and 50 in every later one (numbered 50, 100, ...), then
//       "@@SendingAllGeoGraphicListAtOnce@@" with the rest, which waits for
//       "@@SendingAllGeoGraphicListAtOnceComplete@@".
#pragma once

#include "master/geography/GeographyListRequests.h"
#include "net/Connection.h"

#include <QCoro/QCoroTask>

namespace cc::master::geography {

QCoro::Task<> SendGeographyList(net::ConnectionPtr connection, GeographyListRequest request);
QCoro::Task<> SendGeographyListTurbo(net::ConnectionPtr connection, GeographyListRequest request);

// The handler of the twelve list commands: reads the request and calls its sender.
QCoro::Task<> GetAllGeography(net::ConnectionPtr connection, QString text);

} // namespace cc::master::geography
