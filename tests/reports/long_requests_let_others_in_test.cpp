// Long requests beside a "@@FindUserID@@" through the real server: a level-0
// on-time figure over a period's many order rows and a service-level listing
// of a pattern that passes hundreds of customers without orders. The server's
// test setting [Server] TestPauseMicroseconds makes each order of the figure
// and each customer of the listing stand still 2 ms, so that either request
// would keep the one thread for the best part of a second in one go: the
// user-ID reply must come while the long request is still under way (before
// its last message), its result must be whole and the same as asked another
// way, and a client that leaves in the middle leaves a server that answers
// the same again.
#include "LongRequestServer.h"
#include "support/OutsideWriter.h"
#include "support/TextPrinters.h"

#include "platform/engine/Recordset.h"
#include "reports/history/ServerLogRecords.h"
#include "schema/Creators.h"
#include "schema/TableNames.h"

namespace long_requests_let_others_in_test {

using namespace cc::reports::test;
using cc::engine::test::OutsideWriter;
using cc::test::TestClient;

namespace {

const QString kWeek = QStringLiteral("20250102");
const QString kLogRow = QStringLiteral("@@SendingCCLogFromServer@@");
const QString kLogEnd = QStringLiteral("@@EOF-CCLogFromServer@@");
const QString kEcho = QStringLiteral("@@SendingCCLogFromServerAccepted@@");
// Rows of the week's log: more than a page of its ids, with numbers that are
// the same but for letter case and trailing blanks across a page's end.
constexpr int kLogRows = 4500;

class LongRequests : public LongRequestServer {
protected:
    void seedMore() override { seedLog(); }

    // The week's log: NumberTRN "T0" ... "T6", 700 rows each, every other run
    // of fifty written "t" and every third with a trailing blank, now and then
    // none; DateTRN over three days, now and then none; every fiftieth row
    // made by "X1". The rows the listing of X1's rows must send, in order,
    // are read here with the one statement the listing stands for.
    void seedLog()
    {
        QString log;
        {
            const Db history = openHistory(kYear);
            log = cc::schema::CreateCallsCycleServerLogTable(*history, kSuffix, cc::schema::PeriodCode{kWeek});
            history->close();
        }
        cc::engine::Engine::instance().closeAll();
        {
            OutsideWriter writer(historyPath(kYear), historyPassword(), 0);
            ASSERT_TRUE(writer.run(
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < "
                + QByteArray::number(kLogRows - 1) + ") INSERT INTO [" + log.toUtf8()
                + "] (NoUrut, DateTRN, NumberTRN, CallsType, OutletCode, CallsBy, SPNumber, ItemCode) SELECT i, "
                  "CASE WHEN i % 150 = 0 THEN NULL ELSE "
                + QByteArray::number(day(2025, 1, 6)) + " + (i / 7) % 3 END, "
                  "CASE WHEN i % 100 = 0 THEN NULL ELSE (CASE WHEN (i / 50) % 2 = 1 THEN 'T' ELSE 't' END) || (i / 700)"
                  " || (CASE WHEN (i / 50) % 3 = 0 THEN ' ' ELSE '' END) END, "
                  "'SalesCalls', 'C1', CASE WHEN i % 50 = 0 THEN 'X1' ELSE 'S1' END, 'SP' || i, 'I1' FROM n"));
        }
        const Db history = openHistory(kYear);
        const auto rows = history->openRecordset(u"Select * from ["_qs + log
                                                     + u"] Where CallsBy LIKE ? Order by DateTRN, NumberTRN"_qs,
                                                 cc::engine::RecordsetType::Snapshot, {u"X*"_qs});
        for (; !rows->eof(); rows->moveNext())
            expectedLog_ << kLogRow + cc::reports::history::serverLogRow(*rows);
        rows->close();
        history->close();
        cc::engine::Engine::instance().closeAll();
    }

    QStringList expectedLog_;
};

TEST_F(LongRequests, AUserIdRequestIsAnsweredWhileALevelZeroFigureRuns)
{
    const auto figure = figureClient();
    figure->send(levelZeroOnTime());
    // The pass has begun: its first progress message tells so.
    ASSERT_TRUE(figure->readText().startsWith(kProgress));

    const QString userId = findUserId();
    ASSERT_FALSE(userId.isEmpty()) << "no answer to the user-ID request";
    // The figure had not ended when the user-ID reply came...
    QStringList before = arrived(*figure);
    for (const QString &message : before)
        EXPECT_TRUE(message.startsWith(kProgress)) << "the figure ended before the user-ID reply: "
                                                  << qPrintable(message);
    // ... and ends whole: every progress message and the figure of the rows.
    QStringList messages = before + rest(*figure, kProgress);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.takeLast(), kOnTime + u"9"_qs);
    EXPECT_EQ(messages.size(), kOrders / 50) << qPrintable(messages.join(u'\n'));
}

TEST_F(LongRequests, AUserIdRequestIsAnsweredWhileAPatternsServiceLevelPassesCustomers)
{
    // The rows each customer lists alone: what the pattern must list, in order.
    QStringList alone;
    for (const QString &customer : {numberedCustomerCode(0), numberedCustomerCode(kCustomers - 1)}) {
        QStringList rows = listing(serviceLevelOf(customer), kSales);
        ASSERT_EQ(rows.size(), 2) << qPrintable(rows.join(u'\n'));
        EXPECT_EQ(rows.takeLast(), kEnd);
        alone << rows;
    }

    auto c = client();
    c->sendWithoutDelay();
    c->send(serviceLevelOf(u"C*"_qs));
    const QString first = c->readText();
    ASSERT_EQ(first, alone[0]);
    // The listing passes the customers between the first and the last once
    // this row is acknowledged.
    c->send(kRecordAccepted);
    const QString userId = findUserId();
    ASSERT_FALSE(userId.isEmpty()) << "no answer to the user-ID request";
    EXPECT_TRUE(arrived(*c).isEmpty()) << "the listing reached its last customer before the user-ID reply";

    const QStringList others = listingMessages(*c, kSales);
    EXPECT_EQ(QStringList{first} + others, alone + QStringList{kEnd});
}

TEST_F(LongRequests, AWeeksLogSortedInPartsListsTheRowsOfOneStatementInItsOrder)
{
    ASSERT_EQ(expectedLog_.size(), kLogRows / 50);
    const QStringList listed = listing(u"@@GetCCLogFromServerLogPeriod@@"_qs + f20(kWeek) + f20(u"0"_qs) + f20(QString())
                                           + f20(u"5"_qs) + f20(u"X*"_qs),
                                       kLogRow, kEcho);
    EXPECT_EQ(listed, expectedLog_ + QStringList{kLogEnd});
}

TEST_F(LongRequests, AClientThatLeavesInTheMiddleLeavesTheServerAsItWas)
{
    const QString userIdAlone = findUserId();
    ASSERT_FALSE(userIdAlone.isEmpty());
    {
        const auto figure = figureClient();
        figure->send(levelZeroOnTime());
        ASSERT_TRUE(figure->readText().startsWith(kProgress));
        figure->close();
    }
    {
        auto c = client();
        c->send(serviceLevelOf(u"C*"_qs));
        ASSERT_TRUE(c->readText().startsWith(kSales));
        c->close();
    }
    EXPECT_EQ(findUserId(), userIdAlone);
    // Both requests answer whole again.
    const auto figure = figureClient();
    figure->send(levelZeroOnTime());
    EXPECT_EQ(rest(*figure, kProgress).last(), kOnTime + u"9"_qs);
    const QStringList listed = listing(serviceLevelOf(u"C*"_qs), kSales);
    ASSERT_EQ(listed.size(), 3) << qPrintable(listed.join(u'\n'));
    EXPECT_EQ(listed.last(), kEnd);
}

} // namespace

} // namespace long_requests_let_others_in_test
