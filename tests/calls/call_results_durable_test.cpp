// The real server killed with SIGKILL while clients send sales calls: after a
// restart every call whose confirmation arrived is stored, and every call is
// stored whole (its record card row and its call log row, with one number, and
// its statistics) or not at all.
#include "CallsServer.h"

#include "calls/statistics/ProductCallStatisticsTable.h"
#include "calls/statistics/SalesTrendTable.h"

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

namespace call_results_durable_test {

using namespace cc::calls::test;

namespace {

using CallResultsDurable = CallsServer;

QString referenceOf(int client, int n) { return QStringLiteral("WS%1/K%2").arg(client).arg(n); }

} // namespace

TEST_F(CallResultsDurable, EveryConfirmedCallSurvivesAKillAndNoneIsStoredInPart)
{
    ASSERT_NO_FATAL_FAILURE(serve());
    std::mutex lock;
    std::map<QString, QString> confirmed; // reference number -> confirmation number
    std::atomic<bool> killed = false;
    std::vector<std::thread> clients;
    for (int t = 0; t < 6; ++t) {
        clients.emplace_back([&, t] {
            TestClient c = client();
            for (int n = 0; !killed; ++n) {
                const QString reference = referenceOf(t, n);
                const QString reply = call(c, successCall().put(141, reference.leftJustified(20)));
                if (reply.startsWith(kAccepted)) {
                    std::lock_guard<std::mutex> held(lock);
                    confirmed[reference] = reply.mid(kAccepted.size(), 12);
                } else if (reply.isEmpty()) {
                    return; // the server is gone
                }
            }
        });
    }
    whileTheServerWorks([&] {
        std::lock_guard<std::mutex> held(lock);
        return confirmed.size() >= 150;
    });
    server->process.kill();
    ASSERT_TRUE(server->finishes());
    killed = true;
    for (std::thread &c : clients)
        c.join();
    ASSERT_GE(confirmed.size(), 150u);

    // A restart recovers the files; then they are read with the server stopped.
    ASSERT_NO_FATAL_FAILURE(serve());
    ASSERT_TRUE(stop());
    Db history = openHistory();
    ASSERT_TRUE(history);
    std::map<QString, QString> cards, logs;
    for (const QVariantMap &row : rows(*history, tableStarting(*history, u"RecordCard"_qs)))
        cards[row.value(u"RefNumber"_qs).toString()] = row.value(u"ConfirmNumberTRN"_qs).toString();
    for (const QVariantMap &row : rows(*history, tableStarting(*history, u"CallsCycleServerLog"_qs)))
        logs[row.value(u"NumberTRN"_qs).toString()] = row.value(u"AccessConfirmedNumber"_qs).toString();
    // The statistics of every stored call and of no other: one count each in
    // the month's row, 12 units of 24 each in the salesman's trend row.
    const QList<QVariantMap> monthly = rows(*history, cc::calls::productCallStatisticsTableName(QString::number(year), period));
    const QList<QVariantMap> trend = rows(*history, cc::calls::salesTrendTableName(QString::number(year)));
    history->close();
    ASSERT_EQ(monthly.size(), 1);
    EXPECT_EQ(monthly[0].value(u"TotalCalls"_qs).toDouble(), double(cards.size()));
    ASSERT_FALSE(trend.isEmpty());
    EXPECT_EQ(trend[0].value(u"DescKey"_qs).toString(), u"sman"_qs);
    EXPECT_EQ(trend[0].value(u"Period%1"_qs.arg(period)).toDouble(), 288.0 * double(cards.size()));

    for (const auto &[reference, number] : confirmed) {
        EXPECT_EQ(cards[reference], number) << "confirmed but lost: " << reference.toStdString();
        EXPECT_EQ(logs[reference], number) << reference.toStdString();
    }
    EXPECT_EQ(cards, logs); // whole or not at all
    EXPECT_GE(cards.size(), confirmed.size());
}

} // namespace call_results_durable_test
