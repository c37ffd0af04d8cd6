// The master-data record message: how every list of master data goes to a client
// module, one record or one batch of records per message, each message waiting for
// the client's confirmation before the next one goes.
//
// Forms of the message text:
//   record message  header + record marker + fields; the header is none, the
//                   first-record mark ("1" before the first record of a list, "0"
//                   before every later one) or the numbered header of the man-power
//                   hierarchy ("@@RecNo:@@", the mark in 20, the node code in 20);
//   batch message   batch marker + the number of the row after the batch in 20 +
//                   the records one after the other;
//   closing batch   closing marker + the records left after the last batch;
//   end message     the end marker alone.
// The records of one list all have the same length (the client splits a batch by
// it); members build them with text::FixedRecord field tables, numbers in the plain
// form of text::strTrimmed.
//
// Sending: recordSend() zeroes the list's wait flag, starts the watchdog, sends and
// waits until the flag moves (the client's confirmation, a stop, the watchdog, the
// connection ending); sendRecordList() and sendBatchList() run the whole cycle; the
// end message goes by endSend(), which waits only until it is sent. Only the sending
// connection waits; every other connection is served meanwhile. Every wait is
// bounded by the connection's give-up time, after which the connection is ended.
//
//     net::RecordList how;
//     how.wait = {WaitFlag::Customer, Watchdog::ListRecord};
//     how.endMarker = u"@@EOF-SendingMasterInUsed@@"_s;
//     const net::ListOutcome sent =
//         co_await net::sendRecordList(connection, records.size(), recordAt, how);
//
// (Hold the rule in a local: GCC 12 mishandles a braced temporary in an awaited call.)
#pragma once

#include "net/Connection.h"
#include "net/WaitFlags.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <chrono>
#include <functional>
#include <vector>

namespace cc::net {

// --- Forms ---------------------------------------------------------------------

inline constexpr QStringView kNumberedHeaderMarker = u"@@RecNo:@@";
inline constexpr qsizetype kRecordCountWidth = 20; // the count field of a batch message

// "1" before the first record of a list, "0" before every later one.
QString firstRecordMark(bool first);

// "@@RecNo:@@", the first-record mark in 20 characters, the node code trimmed in 20.
QString numberedHeader(bool first, QStringView node);

// Batch marker, the number of the row after the batch (plain form, in 20), the records.
QString batchMessage(QStringView marker, qint64 number, QStringView records);

// --- One message ---------------------------------------------------------------

// What a record waits for.
struct RecordWait {
    WaitFlag flag = WaitFlag::Record;                      // where the confirmation lands
    std::chrono::milliseconds watchdog = Watchdog::None;   // None: wait for the confirmation alone
    bool resendsOnTimeOut = true;  // the watchdog's time-out sends the same text again
    bool becomesLastReply = true;  // false: the connection's last reply stays as it was
};

// Record send: flag := Waiting, the text sent (again after each watchdog time-out
// when the rule says so), then the value that moved the flag: the confirmation, a
// stop (Closed), or Closed when the connection ended or could not send; TimedOut
// only when the rule does not resend.
QCoro::Task<int> recordSend(ConnectionPtr connection, QString text, RecordWait how);

// End send: the send flag zeroed, the text sent and the send awaited; with a
// watchdog the same text goes again after each time-out until the send completes.
// Returns the final send flag (Closed when the connection ended).
QCoro::Task<int> endSend(ConnectionPtr connection, QString text,
                         std::chrono::milliseconds watchdog = Watchdog::None, bool becomesLastReply = true);

// --- Lists ---------------------------------------------------------------------

struct ListOutcome {
    qsizetype sent = 0;    // records (or batch messages) confirmed
    bool stopped = false;  // a stop or the connection's end cut the list short
};

// A list one record per message.
struct RecordList {
    RecordWait wait;
    bool stopsOnStop = true;     // Closed (a stop text) ends the list; false: it confirms
                                 // (the man-power level-0 list), only the connection's end stops
    QString endMarker;           // empty: no end message (the caller answers)
    std::chrono::milliseconds endWatchdog = Watchdog::None;
    bool endsAfterStop = false;  // the end message goes also after a stop
    bool endBecomesLastReply = true;
};

// The record of row `index`; `first` is the list's first-record flag, true until
// the first record is confirmed (a resend carries the same flag).
using RecordAt = std::function<QString(qsizetype index, bool first)>;

QCoro::Task<ListOutcome> sendRecordList(ConnectionPtr connection, qsizetype count, RecordAt recordAt,
                                        RecordList how);

// Where the batches of a list are cut. A row counter starts at 0 and counts each
// row; when it reaches `sendAt`, the rows held so far go as one batch message
// carrying this row's number, the counter becomes `restart` and the row starts the
// next batch. So the first batch holds sendAt - 1 rows and every later one
// sendAt - restart: the man-power rule {25, 0} sends rows 1-24, 25-49, 50-74
// numbered 25, 50, 75; the rule {101, 1} sends rows 1-100, 101-200 numbered 101, 201.
struct BatchRule {
    qsizetype sendAt = 25;  // the counter value that sends the batch held so far
    qsizetype restart = 0;  // the counter's value after a send (before the row is counted again)
};

// One batch message: rows [first, first + count) counted from 0, and the number it carries.
struct BatchCut {
    qsizetype first = 0;
    qsizetype count = 0;
    qint64 number = 0;
};

// The batch messages of a list of `rows` rows; the rows behind the last cut go in
// the closing batch.
std::vector<BatchCut> batchCuts(qsizetype rows, BatchRule rule);

// A list in batch messages and a closing batch.
struct BatchList {
    QString batchMarker;
    QString closingMarker;
    BatchRule rule;
    RecordWait wait;
    bool stopsOnStop = true;  // as RecordList
    std::chrono::milliseconds closingWatchdog = Watchdog::None;
    bool closingBecomesLastReply = true;
};

// Sends the records in batches; the closing batch follows unless the list was
// stopped (or the connection ended).
QCoro::Task<ListOutcome> sendBatchList(ConnectionPtr connection, QStringList records, BatchList how);

} // namespace cc::net
