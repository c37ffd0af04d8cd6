// A list sent record by record, as "@@GetAllUserIDs@@" sends its accounts: the
// rows are read first, each becomes its record text, each record is sent and
// sent again on every watchdog interval until the client acknowledges it on the
// stream's wait flag, and the end marker follows by the standard reply loop:
//
//     const net::RecordStream stream{Watchdog::ListRecord, WaitFlag::Record, kUserListEnd.toString()};
//     co_await net::sendRecords(connection, accounts, userListRecord, stream);
//
// (The stream is held in a local: GCC 12 mishandles a braced temporary built in
// an awaited call.)
//
// A connection that ends meanwhile ends the list there, without its end marker.
// Only this connection waits; every other one is served meanwhile.
#pragma once

#include "net/Connection.h"
#include "net/WaitFlags.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>

namespace cc::net {

struct RecordStream {
    std::chrono::milliseconds interval = Watchdog::ListRecord; // the watchdog of each record
    WaitFlag flag = WaitFlag::Record;                          // where the client's acknowledgement lands
    QString endMarker;                                         // sent after the last record
};

// True when every record and the end marker went out.
QCoro::Task<bool> sendRecordStream(ConnectionPtr connection, QStringList records, RecordStream how);

// The same for rows and the function that makes a row's record text.
template <class Rows, class ToRecord>
QCoro::Task<bool> sendRecords(ConnectionPtr connection, const Rows &rows, ToRecord toRecord, RecordStream how)
{
    QStringList records;
    for (const auto &row : rows)
        records << toRecord(row);
    return sendRecordStream(std::move(connection), std::move(records), std::move(how));
}

} // namespace cc::net
