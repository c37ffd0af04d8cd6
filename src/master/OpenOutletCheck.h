// The open-outlet check before a man-power is deleted: the man-power may be deleted
// unless his salesman outlet-position table ("OutletPositionSalesman" + code + data
// suffix) counts open outlets, summed over its rows, or customers or division rows
// name him, whatever their outlet type; the larger of the two figures, rounded to
// a whole number (halves to the even number), must be 0. The counters alone
// would let him go while rows of no or an unregistered outlet type, or rows a
// drifted counter lost, still name him. The rows are read as the counters
// read them: a row of " S5" is his. Where rows of another salesman count in
// his table (a code that differs from his by a tab or another space
// character but a blank at either end, which table names drop: "S5\t" and
// S5), its total is not his alone, and the rows that name him decide.
//
// Only a table that does not exist counts as no open outlets; any other failure to
// read it refuses the delete (count 0), so that a damaged or locked table never lets
// a salesman with customers go. So does a code that cannot name a table (a quote, a
// bracket, more than 20 characters): his customers could not be counted.
#pragma once

#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace cc::engine {
class Database;
}

namespace cc::master {

struct OpenOutlets {
    bool mayDelete = true;
    float count = 0; // the sum found; 0 when the table could not be read
};

// Opens the current database in the connection's slot (OpenFileCustomerOnline).
// The delete runs the row count again inside its own write step
// (salesmanRowCount), so that a row saved meanwhile still refuses it.
QCoro::Task<OpenOutlets> CheckManPowerOpenOutlets(net::ConnectionPtr connection, QString manPowerCode);

// The customers and division rows that name the man-power as their salesman.
int salesmanRowCount(cc::engine::Database &database, const QString &manPowerCode);

} // namespace cc::master
