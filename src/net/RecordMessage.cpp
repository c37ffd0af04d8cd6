/*
 * Sends a list over one connection message by message, awaiting each before the next goes.
 * sendRecordList() and sendBatchList() build a text, hand it to recordSend(), which drives one
 * Delivery through send and wait, and let endsList() judge the value that comes back. batchCuts()
 * plans the batches before anything is sent, and the end or closing text goes by endSend(), which
 * is recordSend() on the send flag.
 */
#include "net/RecordMessage.h"

#include "net/Delivery.h"
#include "platform/text/FixedRecord.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"

namespace cc::net {

namespace {

constexpr cc::text::FieldSpec kNumberedHeader[] = {
    {"Marker", 1, 10}, {"FirstRecord", 11, 20}, {"Node", 31, 20}};
static_assert(cc::text::fieldsAreConsecutive(kNumberedHeader));

// One send on the delivery; the connection's last reply stays as it was when the
// rule says so.
bool sendOnce(Delivery &delivery, const QString &text, bool becomesLastReply)
{
    Connection &connection = *delivery.connection();
    // Copied before the send, which may replace the last reply, and put back below even when the
    // send fails.
    const QString kept = connection.lastReply;
    const bool sent = delivery.send(text);
    if (!becomesLastReply)
        connection.lastReply = kept;
    return sent;
}

// The list goes on after this value, or ends there.
bool endsList(const Connection &connection, int value, bool stopsOnStop)
{
    // The connection's state comes before the value, so a list that ignores stops still ends with
    // its connection.
    if (connection.isClosed() || !connection.isOpen())
        return true;
    return value == FlagValue::Closed && stopsOnStop;
}

} // namespace

QString firstRecordMark(bool first)
{
    return first ? QStringLiteral("1") : QStringLiteral("0");
}

QString numberedHeader(bool first, QStringView node)
{
    cc::text::FixedRecord header(kNumberedHeader);
    header.set("Marker", kNumberedHeaderMarker)
        .set("FirstRecord", firstRecordMark(first))
        .set("Node", cc::text::trimBlanksView(node));
    return header.text();
}

QString batchMessage(QStringView marker, qint64 number, QStringView records)
{
    // The number passes through double, which is exact for whole numbers up to 2^53.
    return marker.toString() + cc::text::padRight(cc::text::strTrimmed(double(number)), kRecordCountWidth) + records.toString();
}

QCoro::Task<int> recordSend(ConnectionPtr connection, QString text, RecordWait how)
{
    Delivery delivery(connection, how.flag, how.watchdog);
    for (;;) {
        if (!sendOnce(delivery, text, how.becomesLastReply))
            co_return FlagValue::Closed;
        const int value = co_await delivery.wait();
        // A time-out on a closed connection is returned instead of resent; the list senders then
        // end through endsList().
        if (value != FlagValue::TimedOut || !how.resendsOnTimeOut || connection->isClosed())
            co_return value;
    }
}

QCoro::Task<int> endSend(ConnectionPtr connection, QString text, std::chrono::milliseconds watchdog,
                         bool becomesLastReply)
{
    // resendsOnTimeOut keeps its default, true, so a watchdog given here repeats the text.
    RecordWait how;
    how.flag = WaitFlag::Send;
    how.watchdog = watchdog;
    how.becomesLastReply = becomesLastReply;
    co_return co_await recordSend(std::move(connection), std::move(text), how);
}

QCoro::Task<ListOutcome> sendRecordList(ConnectionPtr connection, qsizetype count, RecordAt recordAt,
                                        RecordList how)
{
    ListOutcome outcome;
    bool first = true;
    for (qsizetype row = 0; row < count; ++row) {
        const QString record = recordAt(row, first);
        const int value = co_await recordSend(connection, record, how.wait);
        if (endsList(*connection, value, how.stopsOnStop)) {
            outcome.stopped = true;
            break;
        }
        first = false;
        ++outcome.sent;
    }
    // The result of the end send is not looked at: the outcome tells of the records alone.
    if (!how.endMarker.isEmpty() && (!outcome.stopped || how.endsAfterStop) && !connection->isClosed())
        co_await endSend(connection, how.endMarker, how.endWatchdog, how.endBecomesLastReply);
    co_return outcome;
}

std::vector<BatchCut> batchCuts(qsizetype rows, BatchRule rule)
{
    std::vector<BatchCut> cuts;
    if (rule.sendAt < 1 || rule.restart < 0 || rule.restart >= rule.sendAt)
        return cuts; // no batch could ever fill: everything goes in the closing batch
    qsizetype counter = 0;
    qsizetype held = 0; // the first row of the batch being filled
    for (qsizetype row = 0; row < rows; ++row) {
        // The row that fills the counter is not in the batch it sends. With {25, 0}, row 24 brings
        // the counter to 25 and cuts {0, 24, 25}; row 49 then cuts {24, 25, 50}. With {101, 1},
        // row 100 cuts {0, 100, 101} and row 200 cuts {100, 100, 201}.
        if (++counter == rule.sendAt) {
            cuts.push_back(BatchCut{held, row - held, qint64(row) + 1});
            counter = rule.restart;
            held = row;
        }
    }
    return cuts;
}

QCoro::Task<ListOutcome> sendBatchList(ConnectionPtr connection, QStringList records, BatchList how)
{
    ListOutcome outcome;
    qsizetype closingFrom = 0;
    const std::vector<BatchCut> cuts = batchCuts(records.size(), how.rule);
    for (const BatchCut &cut : cuts) {
        const QString message = batchMessage(how.batchMarker, cut.number, records.mid(cut.first, cut.count).join(QString()));
        const int value = co_await recordSend(connection, message, how.wait);
        if (endsList(*connection, value, how.stopsOnStop)) {
            outcome.stopped = true;
            co_return outcome;
        }
        ++outcome.sent;
        closingFrom = cut.first + cut.count;
    }
    // At least the row that made the last cut is left here, so only an empty list sends the
    // closing marker alone. This batch is not counted in sent.
    const QString closing = how.closingMarker + records.mid(closingFrom).join(QString());
    const int sent = co_await endSend(connection, closing, how.closingWatchdog, how.closingBecomesLastReply);
    outcome.stopped = sent == FlagValue::Closed;
    co_return outcome;
}

} // namespace cc::net
