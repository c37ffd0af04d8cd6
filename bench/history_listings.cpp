// History-listing benchmark (not a test): the real server with 10,000 seeded
// customers, each with a successful order and its delivery in the year's record
// card and one line in one week's call log. It times, from the request to the
// end marker with every row acknowledged at once, the service-level listing of
// "*" and that week's call-log and order listings, and fails a listing that
// takes longer than 2 s on loopback. Its baseline, in the same run: 10,000
// round trips of the cheapest request ("@@TESTTCPIP@@") by the same client to
// the same server, the floor a listing that waits for each row's
// acknowledgement cannot go under. Beside each time it prints the CPU time the
// process (server and client) spent meanwhile: on a virtual machine the time of
// a round trip depends much on how fast a sleeping processor wakes, the CPU
// time much less.
//
//   build/ccbench-history [--gtest_repeat=N]
#include "reports/HistoryServer.h"

#include "schema/Creators.h"
#include "schema/TableNames.h"

#include <QElapsedTimer>

#include <cstdio>

#include <sys/resource.h>

using namespace cc::reports::test;

namespace {

// User and system time of the whole process so far, in milliseconds.
long long processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000LL +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

constexpr int kCustomers = 10000;
const QString kSuffix = QStringLiteral("ZCC");
const QString kYear = QStringLiteral("2025");
const QString kWeek = QStringLiteral("20250102");
const QString kEcho = QStringLiteral("@@SendingCCLogFromServerAccepted@@");

QString codeOf(int i)
{
    return QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0'));
}

class HistoryBench : public SeededHistoryServer {
protected:
    void seed() override
    {
        const double orderDay = day(2025, 1, 7);
        {
            const Db current = openCurrent();
            const QString customers = cc::schema::CreateCustomerTable(*current, kSuffix);
            for (int i = 0; i < kCustomers; ++i)
                insert(*current, customers, {{u"Code"_qs, codeOf(i)}, {u"Name"_qs, u"Toko "_qs + codeOf(i)}});
            current->close();
        }
        const Db history = openHistory(kYear);
        const QString card = cc::schema::CreateRecordCard(*history, kSuffix, cc::schema::Year{kYear});
        const QString log = cc::schema::CreateCallsCycleServerLogTable(*history, kSuffix, cc::schema::PeriodCode{kWeek});
        for (int i = 0; i < kCustomers; ++i) {
            const QString order = QStringLiteral("SP%1").arg(i);
            QVariantMap row{{u"NoUrut"_qs, 2 * i},        {u"DescKey"_qs, u"outlet"_qs}, {u"DescCode"_qs, codeOf(i)},
                            {u"Code"_qs, u"I1"_qs},        {u"SPNumber"_qs, order},       {u"CallsType"_qs, 0},
                            {u"CallsResult"_qs, 1},        {u"TypeCall"_qs, 1},           {u"SalesVolume"_qs, 2},
                            {u"SatuanPembagi"_qs, 12},     {u"DateTRN"_qs, orderDay},     {u"RefDate"_qs, orderDay + 2}};
            insert(*history, card, row);
            row[u"NoUrut"_qs] = 2 * i + 1;
            row[u"CallsType"_qs] = 1;
            row[u"TypeCall"_qs] = 2;
            row[u"RefNumber"_qs] = QStringLiteral("DO%1").arg(i);
            row[u"DateTRN"_qs] = orderDay + 2;
            insert(*history, card, row);
            insert(*history, log, {{u"NoUrut"_qs, i}, {u"DateTRN"_qs, orderDay}, {u"NumberTRN"_qs, QStringLiteral("T%1").arg(i)},
                                   {u"SPNumber"_qs, order}, {u"OutletCode"_qs, codeOf(i)}, {u"CallsType"_qs, u"SalesCalls"_qs},
                                   {u"CallsBy"_qs, u"S1"_qs}, {u"ItemCode"_qs, u"I1"_qs}, {u"OrderQty"_qs, 2}});
        }
        history->close();
        cc::engine::Engine::instance().closeAll();
    }

    // Milliseconds from the request to the end marker; the rows counted.
    qint64 timed(const char *name, const QString &request, const QString &rowMarker, const QString &acknowledgement)
    {
        QElapsedTimer clock;
        clock.start();
        const long long cpuBefore = processCpuMs();
        const QStringList messages = listing(request, rowMarker, acknowledgement);
        const qint64 ms = clock.elapsed();
        std::printf("%-28s %6lld rows  %6lld ms  (cpu %lld ms)\n", name, static_cast<long long>(messages.size() - 1),
                    static_cast<long long>(ms), processCpuMs() - cpuBefore);
        EXPECT_EQ(messages.size(), kCustomers + 1) << qPrintable(messages.last());
        return ms;
    }
};

TEST_F(HistoryBench, EachListingOfTenThousandRowsEndsWithinTwoSeconds)
{
    {
        cc::test::TestClient c(ports.userId, cc::startup::test::serverVersionTag(), kLink);
        const QString test = u"@@TESTTCPIP@@"_qs + kLink;
        QElapsedTimer clock;
        clock.start();
        const long long cpuBefore = processCpuMs();
        int answered = 0;
        for (int i = 0; i < kCustomers; ++i) {
            c.send(test);
            answered += c.readText(8000) == u"@@OK@@"_qs ? 1 : 0;
        }
        std::printf("%-28s %6d trips  %6lld ms  (cpu %lld ms)\n", "baseline: round trips", answered,
                    static_cast<long long>(clock.elapsed()), processCpuMs() - cpuBefore);
    }
    const qint64 serviceLevel =
        timed("service level of \"*\"",
              u"@@GetSalesCallsRecordCardServiceLevel@@"_qs + f20(kYear) + f20(u"*"_qs) + f20(QString()) + f20(QString()),
              u"@@SendingSalesCallsRecordCard@@"_qs, kRecordAccepted);
    const QString week = f20(kWeek) + f20(u"0"_qs) + f20(QString()) + f20(u"0"_qs) + f20(QString());
    const qint64 log = timed("call log of the week", u"@@GetCCLogFromServerLogPeriod@@"_qs + week,
                             u"@@SendingCCLogFromServer@@"_qs, kEcho);
    const qint64 orders = timed("order listing of the week", u"@@GetOrderListingFromServerLogPeriod@@"_qs + week,
                                u"@@SendingOrderListingFromServer@@"_qs, kEcho);
    EXPECT_LE(serviceLevel, 2000);
    EXPECT_LE(log, 2000);
    EXPECT_LE(orders, 2000);
}

} // namespace
