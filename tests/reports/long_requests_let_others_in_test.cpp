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
#include "HistoryServer.h"
#include "NumberedCustomers.h"
#include "support/OutsideWriter.h"
#include "support/TextPrinters.h"

#include "clientsvc/ClientModuleDispatch.h"
#include "platform/engine/Recordset.h"
#include "reports/history/ServerLogRecords.h"
#include "schema/Creators.h"
#include "schema/TableNames.h"
#include "useridsvc/UserIdDispatch.h"

#include <memory>
#include <utility>

namespace long_requests_let_others_in_test {

using namespace cc::reports::test;
using cc::engine::test::OutsideWriter;
using cc::test::TestClient;

namespace {

const QString kSuffix = QStringLiteral("ZCC");
const QString kYear = QStringLiteral("2025");
const QString kSales = QStringLiteral("@@SendingSalesCallsRecordCard@@");
const QString kEnd = QStringLiteral("@@EOF-SalesCallsRecordCard@@");
const QString kProgress = QStringLiteral("@@PMProgressIs@@");
const QString kOnTime = QStringLiteral("@@SUMMARYONTIMEDELIVERYis@@");
const QString kWeek = QStringLiteral("20250102");
const QString kLogRow = QStringLiteral("@@SendingCCLogFromServer@@");
const QString kLogEnd = QStringLiteral("@@EOF-CCLogFromServer@@");
const QString kEcho = QStringLiteral("@@SendingCCLogFromServerAccepted@@");
// Rows of the week's log: more than a page of its ids, with numbers that are
// the same but for letter case and trailing blanks across a page's end.
constexpr int kLogRows = 4500;

// Customers C000000 ... C000399; only the first and the last have orders.
constexpr int kCustomers = 400;
// Order rows of the figure's period.
constexpr int kOrders = 400;

QString serviceLevelOf(const QString &customers)
{
    return u"@@GetSalesCallsRecordCardServiceLevel@@"_qs + f20(kYear) + f20(customers) + f20(QString())
        + f20(QString());
}

QString levelZeroOnTime()
{
    return cc::clientsvc::kGetOnTimeDeliveryToCustomer.toString() + f20(u"level0"_qs) + f20(u"M1"_qs) + f20(kYear)
        + f20(u"7"_qs) + QString(40, QLatin1Char(' ')) + f20(QString()) + QString(20, QLatin1Char(' '))
        + f20(QString()) + f20(QString());
}

class LongRequests : public HistoryServer {
protected:
    void SetUp() override
    {
        HistoryServer::SetUp();
        makeHistoryFolder();
        seed();
        cc::engine::Engine::instance().closeAll();
        start("[Unattended]\nRefreshSeconds=1\n[InfoCenter]\nPort=" + QByteArray::number(fake->port())
                  + "\nLoginMilliseconds=1000\n[Net]\nGiveUpSeconds=20\n[Server]\nTestPauseMicroseconds=2000\n",
              kLink);
        ASSERT_TRUE(listenWithin({ports.transaction, ports.clientModule, ports.userId}, 10000));
    }

    void seed()
    {
        seedLog();
        QString customers;
        {
            const Db current = openCurrent();
            customers = cc::schema::CreateCustomerTable(*current, kSuffix);
            cc::schema::CreatePendingOrderTable(*current, kSuffix);
            current->close();
        }
        QString card;
        {
            const Db history = openHistory(kYear);
            card = cc::schema::CreateRecordCard(*history, kSuffix, cc::schema::Year{kYear});
            history->close();
        }
        cc::engine::Engine::instance().closeAll();
        OutsideWriter current(currentPath(), currentPassword(), 0);
        ASSERT_TRUE(insertNumberedCustomers(current, customers, kCustomers));

        OutsideWriter history(historyPath(kYear), historyPassword(), 0);
        const QByteArray table = card.toUtf8();
        const QByteArray orderDay = QByteArray::number(day(2025, 7, 1));
        // The service level's orders: one each for the first and the last customer.
        for (const QString &customer : {numberedCustomerCode(0), numberedCustomerCode(kCustomers - 1)})
            ASSERT_TRUE(history.run("INSERT INTO [" + table
                                    + "] (NoUrut, DescKey, DescCode, Code, SPNumber, CallsType, CallsResult, TypeCall, "
                                      "SalesVolume, SatuanPembagi, DateTRN) VALUES (1, 'outlet', '"
                                    + customer.toUtf8() + "', 'I1', 'SP1', 0, 1, 1, 2, 1, " + orderDay + ")"));
        // The figure's period 7: kOrders orders of outlet F1; O0005 delivered 3
        // days later, O0200 9 days later: 9 days at most.
        ASSERT_TRUE(history.run("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < "
                                + QByteArray::number(kOrders - 1) + ") INSERT INTO [" + table
                                + "] (DescKey, DescCode, Code, SPNumber, CallsType, CallsResult, CallsBy, SalesVolume, "
                                  "SatuanPembagi, DateTRN, Periode) SELECT 'outlet', 'F1', 'I1', printf('O%04d', i), "
                                  "0, 1, 'S1', 1, 1, "
                                + orderDay + ", 7 FROM n"));
        for (const auto &[order, days] : {std::pair{"O0005", 3}, std::pair{"O0200", 9}})
            ASSERT_TRUE(history.run("INSERT INTO [" + table
                                    + "] (DescKey, DescCode, Code, SPNumber, CallsType, CallsResult, SalesVolume, "
                                      "SatuanPembagi, DateTRN, Periode) VALUES ('outlet', 'F1', 'I1', '"
                                    + QByteArray(order) + "', 1, 0, 1, 1, "
                                    + QByteArray::number(day(2025, 7, 1) + days) + ", 7)"));
    }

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

    std::unique_ptr<TestClient> userIdClient() const
    {
        auto c = std::make_unique<TestClient>(ports.userId, cc::startup::test::serverVersionTag(), kLink);
        c->sendWithoutDelay();
        return c;
    }

    // The reply of a "@@FindUserID@@" on a connection of its own.
    QString findUserId() const
    {
        const auto c = userIdClient();
        c->send(cc::useridsvc::kFindUserID.toString() + f20(u"NOBODY"_qs));
        return c->readText(cc::test::serverWait(10000));
    }

    std::unique_ptr<TestClient> figureClient() const
    {
        auto c = std::make_unique<TestClient>(ports.clientModule, cc::startup::test::serverVersionTag(), kLink);
        c->sendWithoutDelay();
        return c;
    }

    // The messages that have come on `c` so far (none waited for).
    static QStringList arrived(TestClient &c)
    {
        QStringList messages;
        for (QString message = c.readText(1); !message.isEmpty(); message = c.readText(1))
            messages << message;
        return messages;
    }

    // The messages of `c` up to and with the first that does not start with `marker`.
    static QStringList rest(TestClient &c, const QString &marker)
    {
        QStringList messages;
        for (;;) {
            const QString message = c.readText(cc::test::serverWait(15000));
            messages << (message.isEmpty() ? u"(no answer)"_qs : message);
            if (!message.startsWith(marker))
                return messages;
        }
    }
};

TEST_F(LongRequests, AUserIdRequestIsAnsweredWhileALevelZeroFigureRuns)
{
    const auto figure = figureClient();
    figure->send(levelZeroOnTime());
    // The pass has begun: its first progress message tells so.
    ASSERT_TRUE(figure->readText(cc::test::serverWait(10000)).startsWith(kProgress));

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
    const QString first = c->readText(cc::test::serverWait(10000));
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
        ASSERT_TRUE(figure->readText(cc::test::serverWait(10000)).startsWith(kProgress));
        figure->close();
    }
    {
        auto c = client();
        c->send(serviceLevelOf(u"C*"_qs));
        ASSERT_TRUE(c->readText(cc::test::serverWait(10000)).startsWith(kSales));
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
