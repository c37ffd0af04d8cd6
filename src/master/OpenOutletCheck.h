// The open-outlet check before a man-power is deleted: the man-power may be deleted
// unless his salesman outlet-position table ("OutletPositionSalesman" + code + data
// suffix) counts open outlets, summed over its rows, together with his customers
// and division rows without an outlet type (no counter holds them), rounded to a
// whole number (halves to the even number).
//
// Only a table that does not exist counts as no open outlets; any other failure to
// read it refuses the delete (count 0), so that a damaged or locked table never lets
// a salesman with customers go. So does a code that cannot name a table (a quote, a
// bracket, more than 20 characters): his customers could not be counted.
#pragma once

#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace cc::master {

struct OpenOutlets {
    bool mayDelete = true;
    float count = 0; // the sum found; 0 when the table could not be read
};

// Opens the current database in the connection's slot (OpenFileCustomerOnline).
QCoro::Task<OpenOutlets> CheckManPowerOpenOutlets(net::ConnectionPtr connection, QString manPowerCode);

} // namespace cc::master
