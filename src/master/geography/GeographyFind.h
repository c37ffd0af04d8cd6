// `FindGeographyRecord`: one geography node by its code, on a client-module
// connection or (`FindGeographyRecordOnTransactionSocket`) on a transaction
// connection, and the sub-route look-up that call results and the outlet
// counters build on.
//
// The sub-route look-up contract: look the sub-route up in
// "ServerGeographicSubRoute" with the edit flag clear; `notFound` true means no
// such sub-route (the SubRouteChain is one blank), else `resultText` holds the
// 320-character result record whose 181-300 give UnderArea, UnderDepo,
// UnderStockPoint, UnderRoute, HandleBySalesman and Distance:
//
//     const GeographyLookUp found = co_await FindGeographyRecordOnTransactionSocket(connection, subRoute);
//     const QString chain = subRouteChain(subRoute, found);   // 140 characters, or " "
//
// Each answer belongs to its own request, so no other connection's find can
// change it between the find and its reader.
#pragma once

#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace cc::engine {
class Database;
}

namespace cc::master::geography {

struct GeographyLookUp {
    bool notFound = true;  // the not-found flag
    bool answered = false; // a result text was made (found, or the count and "@@NoFindGeography@@")
    QString resultText;    // the result record, or the count field + "@@NoFindGeography@@"
    int rowCount = 0;      // rows of the table (the summary result)
};

// The find on an open database. The table is named by its base name as a client
// sends it; only the five geography tables are looked at. When the table cannot
// be read: with `edit` (an "@@APPENDGeography@@" prefix) a geography table
// missing so far is created and the find starts again; otherwise, or when the
// name is none of the five, nothing is answered and `notFound` is true.
GeographyLookUp findGeographyRecord(engine::Database &db, const QString &baseName, const QString &key, bool edit);

// On a client-module connection: the connection's current table name and edit
// flag (cleared when the find reaches its end); the result text is also left in
// the connection's result text when one was made.
QCoro::Task<GeographyLookUp> FindGeographyRecord(net::ConnectionPtr connection, QString key);

// On a transaction connection: the sub-route table, edit flag clear.
QCoro::Task<GeographyLookUp> FindGeographyRecordOnTransactionSocket(net::ConnectionPtr connection, QString key);

// The SubRouteChain of a sub-route look-up: the trimmed code filled to 20, then
// result record 181-300; one blank when the sub-route was not found.
QString subRouteChain(const QString &subRouteCode, const GeographyLookUp &lookUp);

} // namespace cc::master::geography
