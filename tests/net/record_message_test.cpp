// The master-data record message: its forms, where batches are cut, and the
// send-and-confirm cycle over loopback (resend, stop, a confirmation crossing a
// resend, a closing batch, a stop that a list reads as a confirmation).
#include "net/Acknowledgement.h"
#include "net/RecordMessage.h"
#include "support/ClientOf.h"
#include "support/TestClient.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>

namespace record_message_test {

using namespace cc::net;
using cc::test::clientOf;
using cc::test::kTimedEventWithinMs;
using cc::test::TestClient;
using cc::test::TestServer;

namespace {

// "@@Records@@<n> <watchdog ms> <stops on 5: 1/0> <end after stop: 1/0>": n records
// "@@Rec@@" + numbered header + row number, waiting on the record flag.
QCoro::Task<> records(ConnectionPtr connection, QString text)
{
    // The command name takes 11 characters. Numbers left out come from value() as empty strings:
    // "@@Records@@3 0" gives 3 rows and no watchdog, in a list that ends on the stop value and
    // sends no end message after it.
    const QStringList args = text.mid(11).split(u' ', Qt::SkipEmptyParts);
    RecordList how;
    how.wait = {WaitFlag::Record, std::chrono::milliseconds(args.value(1).toInt())};
    how.stopsOnStop = args.value(2) != u"0";
    how.endsAfterStop = args.value(3) == u"1";
    how.endMarker = QStringLiteral("@@End@@");
    // Rows count from 0 but their text counts from 1, so row 0 goes out as @@Rec@@1. The sender of
    // the list says which record is the first.
    const RecordAt recordAt = [](qsizetype row, bool first) {
        return numberedHeader(first, u"NODE") + QStringLiteral("@@Rec@@%1").arg(row + 1);
    };
    const ListOutcome outcome = co_await sendRecordList(connection, args.value(0).toInt(), recordAt, how);
    connection->resultText = QString::number(outcome.sent);
}

// "@@Batches@@<n>": n records of 4 characters in man-power batches.
QCoro::Task<> batches(ConnectionPtr connection, QString text)
{
    QStringList rows;
    for (int i = 1; i <= text.mid(11).toInt(); ++i)
        rows << QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0'));
    BatchList how;
    how.batchMarker = QStringLiteral("@@Batch@@");
    how.closingMarker = QStringLiteral("@@Closing@@");
    // A batch is cut in front of every 25th row: the first holds 24 rows, later ones 25, and what
    // is left goes behind the closing marker.
    how.rule = {25, 0};
    co_await sendBatchList(connection, rows, how);
}

// "@@Quiet@@": one record that does not become the last reply, then "@@Last@@" shows it.
QCoro::Task<> quiet(ConnectionPtr connection, QString)
{
    // Plants a known value: had the record become the last reply, the closing message would read
    // @@Last@@@@QuietRecord@@ instead of @@Last@@before.
    connection->lastReply = QStringLiteral("before");
    RecordWait how;
    how.becomesLastReply = false;
    co_await recordSend(connection, QStringLiteral("@@QuietRecord@@"), how);
    co_await endSend(connection, QStringLiteral("@@Last@@") + connection->lastReply);
}

DispatchTablePtr recordTable()
{
    auto table = std::make_shared<DispatchTable>();
    table->add(QStringLiteral("@@Records@@"), 1, records);
    table->add(QStringLiteral("@@Batches@@"), 1, batches);
    table->add(QStringLiteral("@@Quiet@@"), 1, quiet);
    // Both answers set the same Record flag and differ only in the value, Done or Closed; the
    // waiting list decides what Closed means to it.
    table->add(acknowledgementEntry(QStringLiteral("@@Ok@@"), WaitFlag::Record, FlagValue::Done));
    table->add(acknowledgementEntry(QStringLiteral("@@Stop@@"), WaitFlag::Record, FlagValue::Closed));
    return table;
}

TestServer::Options options()
{
    TestServer::Options o;
    o.family = Family::ClientModule;
    o.table = recordTable();
    return o;
}

// Spells the expected header out without calling numberedHeader, so the tests compare two separate
// builds of it: 10 characters of marker, the flag padded to 20 and the node padded to 20, 50 in
// all. A longer node would not be cut here.
QString numbered(bool first, const QString &node)
{
    return QStringLiteral("@@RecNo:@@") + (first ? u'1' : u'0') + QString(19, u' ') + node.leftJustified(20, u' ');
}

} // namespace

TEST(RecordMessageForms, HeadersAndBatchMessagesHaveTheirFixedWidths)
{
    EXPECT_EQ(firstRecordMark(true), u"1"_qs);
    EXPECT_EQ(firstRecordMark(false), u"0"_qs);
    // Blanks around the node are removed before it is padded: "  E1 " fills the field just as "E1"
    // does.
    EXPECT_EQ(numberedHeader(true, u"  E1 "), numbered(true, u"E1"_qs));
    EXPECT_EQ(numberedHeader(false, u"Executive"), numbered(false, u"Executive"_qs));
    EXPECT_EQ(numberedHeader(true, QString(25, u'X')).size(), 50); // a long node is cut
    EXPECT_EQ(batchMessage(u"@@B@@", 50, u"abc"), u"@@B@@50"_qs + QString(18, u' ') + u"abc"_qs);
}

TEST(RecordMessageForms, BatchesAreCutAtTheirRuleAndNumberedByTheRowAfterThem)
{
    struct Case {
        qsizetype rows;
        BatchRule rule;
        std::vector<BatchCut> cuts; // first (from 0), count, number
    };
    // The number is that of the row that triggers the cut, and that row opens the next batch. With
    // {25, 0} the numbers are 25, 50, 75; with {101, 1} they are 101 and 201. Rows behind the last
    // cut are in no batch: of 50 rows 49 are covered and one is left over.
    const Case cases[] = {
        {0, {25, 0}, {}},
        {24, {25, 0}, {}},
        {25, {25, 0}, {{0, 24, 25}}},
        {49, {25, 0}, {{0, 24, 25}}},
        {50, {25, 0}, {{0, 24, 25}, {24, 25, 50}}},
        {75, {25, 0}, {{0, 24, 25}, {24, 25, 50}, {49, 25, 75}}},
        {100, {101, 1}, {}},
        {201, {101, 1}, {{0, 100, 101}, {100, 100, 201}}},
    };
    for (const Case &c : cases) {
        const std::vector<BatchCut> cuts = batchCuts(c.rows, c.rule);
        // A mismatch has to end the test here, as the loop below uses one index for both lists.
        ASSERT_EQ(cuts.size(), c.cuts.size()) << c.rows << " rows";
        for (std::size_t i = 0; i < cuts.size(); ++i) {
            EXPECT_EQ(cuts[i].first, c.cuts[i].first) << c.rows << " rows, batch " << i;
            EXPECT_EQ(cuts[i].count, c.cuts[i].count) << c.rows << " rows, batch " << i;
            EXPECT_EQ(cuts[i].number, c.cuts[i].number) << c.rows << " rows, batch " << i;
        }
    }
}

TEST(RecordMessageSend, EachRecordWaitsForItsConfirmationAndTheFirstFlagMarksOnlyTheFirst)
{
    TestServer server(options());
    TestClient c = clientOf(server);
    c.send(u"@@Records@@3 0"_qs);
    EXPECT_EQ(c.readText(), numbered(true, u"NODE"_qs) + u"@@Rec@@1"_qs);
    EXPECT_TRUE(c.quietFor(300)); // no watchdog: nothing more before the confirmation
    c.send(u"@@Ok@@"_qs);
    EXPECT_EQ(c.readText(), numbered(false, u"NODE"_qs) + u"@@Rec@@2"_qs);
    c.send(u"@@Ok@@"_qs);
    EXPECT_EQ(c.readText(), numbered(false, u"NODE"_qs) + u"@@Rec@@3"_qs);
    c.send(u"@@Ok@@"_qs);
    EXPECT_EQ(c.readText(), u"@@End@@"_qs);

    c.send(u"@@Records@@0 0"_qs); // no rows: only the end message
    EXPECT_EQ(c.readText(), u"@@End@@"_qs);
}

TEST(RecordMessageSend, TheWatchdogResendsTheSameRecordWithItsFirstFlag)
{
    TestServer server(options());
    TestClient c = clientOf(server);
    c.send(u"@@Records@@2 250"_qs);
    const QString firstRecord = numbered(true, u"NODE"_qs) + u"@@Rec@@1"_qs;
    EXPECT_EQ(c.readText(), firstRecord);
    EXPECT_EQ(c.readText(kTimedEventWithinMs), firstRecord);
    EXPECT_EQ(c.readText(kTimedEventWithinMs), firstRecord);
    c.send(u"@@Ok@@"_qs);
    // A resend may have crossed the confirmation.
    QString next = c.readText();
    // One late copy is skipped; it compares equal because a resend keeps its first flag.
    if (next == firstRecord)
        next = c.readText();
    EXPECT_EQ(next, numbered(false, u"NODE"_qs) + u"@@Rec@@2"_qs);
}

TEST(RecordMessageSend, AConfirmationCrossingAResendCountsForTheNextRecord)
{
    TestServer server(options());
    TestClient c = clientOf(server);
    c.send(u"@@Records@@3 400"_qs);
    EXPECT_TRUE(c.readText().endsWith(u"@@Rec@@1"));
    EXPECT_TRUE(c.readText(kTimedEventWithinMs).endsWith(u"@@Rec@@1")); // resent: the client confirms both copies
    c.send(u"@@Ok@@"_qs);
    EXPECT_TRUE(c.readText().endsWith(u"@@Rec@@2"));
    // A confirmation names no record, so this one, meant for the copy of record 1, releases record
    // 2, and the third follows.
    c.send(u"@@Ok@@"_qs); // the second copy's confirmation
    EXPECT_TRUE(c.readText().endsWith(u"@@Rec@@3"));
}

TEST(RecordMessageSend, AStopEndsTheListWithOrWithoutItsEndMessage)
{
    TestServer server(options());
    TestClient c = clientOf(server);
    // The fourth number decides what follows a stop: 0 leaves silence, 1 brings the end message.
    // The second list runs on the same connection, so a stopped list must leave it ready for the
    // next command.
    c.send(u"@@Records@@3 0 1 0"_qs);
    EXPECT_TRUE(c.readText().endsWith(u"@@Rec@@1"));
    c.send(u"@@Stop@@"_qs);
    EXPECT_TRUE(c.quietFor(400));

    c.send(u"@@Records@@3 0 1 1"_qs);
    EXPECT_TRUE(c.readText().endsWith(u"@@Rec@@1"));
    c.send(u"@@Stop@@"_qs);
    EXPECT_EQ(c.readText(), u"@@End@@"_qs);
}

TEST(RecordMessageSend, AListThatReadsTheStopValueAsAConfirmationGoesOn)
{
    TestServer server(options());
    TestClient c = clientOf(server);
    // The third number, 0, turns stopsOnStop off, so Closed releases the wait just as Done does
    // and the end message follows the last record.
    c.send(u"@@Records@@2 0 0"_qs);
    EXPECT_TRUE(c.readText().endsWith(u"@@Rec@@1"));
    c.send(u"@@Stop@@"_qs);
    EXPECT_TRUE(c.readText().endsWith(u"@@Rec@@2"));
    c.send(u"@@Stop@@"_qs);
    EXPECT_EQ(c.readText(), u"@@End@@"_qs);
}

TEST(RecordMessageSend, AClosedConnectionEndsTheListAndOthersAreServed)
{
    TestServer server(options());
    TestClient other = clientOf(server);
    {
        // The inner scope ends this client while its list waits on record 1 with no watchdog, so
        // no resend can move the list on.
        TestClient closer = clientOf(server);
        closer.send(u"@@Records@@5 0 0"_qs);
        EXPECT_TRUE(closer.readText().endsWith(u"@@Rec@@1"));
    }
    ASSERT_TRUE(server.waitForConnectionCount(1));
    other.send(u"@@Records@@1 0"_qs);
    EXPECT_TRUE(other.readText().endsWith(u"@@Rec@@1"));
}

TEST(RecordMessageSend, BatchesWaitForTheirConfirmationAndTheClosingBatchCarriesTheRest)
{
    TestServer server(options());
    TestClient c = clientOf(server);
    auto rows = [](int from, int to) {
        QString text;
        for (int i = from; i <= to; ++i)
            text += QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0'));
        return text;
    };
    c.send(u"@@Batches@@50"_qs);
    // Rows 1 to 24 go out under the number 25; row 25 opens the next batch, and behind row 49 only
    // row 50 is left for the closing one.
    EXPECT_EQ(c.readText(), u"@@Batch@@25"_qs + QString(18, u' ') + rows(1, 24));
    EXPECT_TRUE(c.quietFor(300));
    c.send(u"@@Ok@@"_qs);
    EXPECT_EQ(c.readText(), u"@@Batch@@50"_qs + QString(18, u' ') + rows(25, 49));
    c.send(u"@@Ok@@"_qs);
    EXPECT_EQ(c.readText(), u"@@Closing@@"_qs + rows(50, 50));

    // Even without rows the closing batch goes out, as the bare marker.
    c.send(u"@@Batches@@0"_qs);
    EXPECT_EQ(c.readText(), u"@@Closing@@"_qs);
}

TEST(RecordMessageSend, ARecordThatKeepsTheLastReplyLeavesItAsItWas)
{
    TestServer server(options());
    TestClient c = clientOf(server);
    c.send(u"@@Quiet@@"_qs);
    EXPECT_EQ(c.readText(), u"@@QuietRecord@@"_qs);
    c.send(u"@@Ok@@"_qs);
    EXPECT_EQ(c.readText(), u"@@Last@@before"_qs);
}

} // namespace record_message_test
