// The man-power find: the client's "@@FIND-MANPOWER:@@" and the outlet counters,
// which learn a salesman's place in the hierarchy (his Stamp) with it on the
// connection they serve.
//
//     const master::ManPowerFound found = co_await master::FindManPowerRecord(connection, code);
//     const QString stamp = master::stampOf(found); // one blank when not found
#pragma once

#include "net/Connection.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace cc::master {

struct ManPowerFound {
    bool notFound = true;
    QString resultText; // the find reply record, or "@@NoFindManPowers@@"
};

// Opens the current database in the connection's slot (OpenFileManPowerOnline)
// and looks the key up, upper-cased and trimmed. The result is also left in the
// connection's result text. With the connection's edit flag set (the
// "@@APPEND-MANPOWER@@" prefix) a missing man-power table is created; without it
// a missing table finds nothing. The edit flag is cleared. Any other database
// failure raises.
QCoro::Task<ManPowerFound> FindManPowerRecord(net::ConnectionPtr connection, QString key);

// The Stamp that a find result carries (positions 761-814 of the record), or one
// blank when nothing was found.
QString stampOf(const ManPowerFound &found);

} // namespace cc::master
