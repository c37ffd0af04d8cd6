// Long-request benchmark (not a test): how long a "@@FindUserID@@" waits while
// the real server runs one long request of a site of 500 salesmen, each
// measured alone: a level-0 on-time figure over a period of 100,000 order rows,
// a whole week's call log of 100,000 rows (its open, and its first thousand
// rows each acknowledged at once) and the service level of "C*" over 10,000
// customers of whom one in a hundred has an order. Beside each, another
// connection sends a "@@FindUserID@@" as soon as the one before it is
// answered; the longest wait of those is the longest stretch in which the
// request kept the server's thread (plus a round trip), the figure to hold to
// about 100 ms.
//
//   build/ccbench-long-requests
#include "reports/HistoryServer.h"
#include "reports/NumberedCustomers.h"
#include "support/OutsideWriter.h"

#include "schema/Creators.h"

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>

using namespace cc::reports::test;
using cc::engine::test::OutsideWriter;

namespace {

constexpr int kCustomers = 10000;
constexpr int kRows = 100000;
constexpr int kSalesmen = 500;
const QString kSuffix = QStringLiteral("ZCC");
const QString kYear = QStringLiteral("2025");
const QString kWeek = QStringLiteral("20250102");
const QString kEcho = QStringLiteral("@@SendingCCLogFromServerAccepted@@");

QByteArray upTo(int count)
{
    return "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " + QByteArray::number(count - 1)
        + ") ";
}

class LongRequestBench : public SeededHistoryServer {
protected:
    void seed() override
    {
        QString customers, card, log;
        {
            const Db current = openCurrent();
            customers = cc::schema::CreateCustomerTable(*current, kSuffix);
            cc::schema::CreatePendingOrderTable(*current, kSuffix);
            current->close();
            const Db history = openHistory(kYear);
            card = cc::schema::CreateRecordCard(*history, kSuffix, cc::schema::Year{kYear});
            log = cc::schema::CreateCallsCycleServerLogTable(*history, kSuffix, cc::schema::PeriodCode{kWeek});
            history->close();
        }
        cc::engine::Engine::instance().closeAll();
        OutsideWriter current(currentPath(), currentPassword(), 0);
        ASSERT_TRUE(insertNumberedCustomers(current, customers, kCustomers));
        OutsideWriter history(historyPath(kYear), historyPassword(), 0);
        const QByteArray firstDay = QByteArray::number(day(2025, 1, 6));
        // Period 7: kRows orders of 500 salesmen at outlets that are no customers,
        // every tenth delivered two days later.
        ASSERT_TRUE(history.run(upTo(kRows) + "INSERT INTO [" + card.toUtf8()
                                + "] (DescKey, DescCode, Code, SPNumber, CallsType, CallsResult, CallsBy, SalesVolume, "
                                  "SatuanPembagi, DateTRN, Periode) SELECT 'outlet', printf('F%06d', i % "
                                + QByteArray::number(kCustomers) + "), 'I' || (i % 50), 'SP' || i, 0, 1, 'S' || (i % "
                                + QByteArray::number(kSalesmen) + "), 1, 1, " + firstDay + " + i % 28, 7 FROM n"));
        ASSERT_TRUE(history.run(upTo(kRows / 10) + "INSERT INTO [" + card.toUtf8()
                                + "] (DescKey, DescCode, Code, SPNumber, CallsType, CallsResult, SalesVolume, "
                                  "SatuanPembagi, DateTRN, Periode) SELECT 'outlet', printf('F%06d', (10 * i) % "
                                + QByteArray::number(kCustomers) + "), 'I' || ((10 * i) % 50), 'SP' || (10 * i), 1, 0, "
                                  "1, 1, " + firstDay + " + (10 * i) % 28 + 2, 7 FROM n"));
        // The service level's orders: one customer in a hundred, another period.
        ASSERT_TRUE(history.run(upTo(kCustomers / 100) + "INSERT INTO [" + card.toUtf8()
                                + "] (NoUrut, DescKey, DescCode, Code, SPNumber, CallsType, CallsResult, TypeCall, "
                                  "SalesVolume, SatuanPembagi, DateTRN, Periode) SELECT i, 'outlet', "
                                  "printf('C%06d', 100 * i), 'I1', 'SO' || i, 0, 1, 1, 2, 1, " + firstDay + ", 1 FROM n"));
        // A week's log: kRows lines over its seven days.
        ASSERT_TRUE(history.run(upTo(kRows) + "INSERT INTO [" + log.toUtf8()
                                + "] (NoUrut, DateTRN, NumberTRN, SPNumber, OutletCode, CallsType, CallsBy, ItemCode, "
                                  "OrderQty) SELECT i, " + firstDay + " + i % 7, 'T' || (i * 7919 % 100003), 'SP' || i, "
                                  "printf('C%06d', i % " + QByteArray::number(kCustomers) + "), 'SalesCalls', 'S' || (i % "
                                + QByteArray::number(kSalesmen) + "), 'I1', 2 FROM n"));
    }

    // Runs `request` (on this thread) while another thread asks "@@FindUserID@@"
    // over and over; prints the longest and the median wait.
    void beside(const char *name, const std::function<QString()> &request)
    {
        std::atomic<bool> done{false};
        std::vector<qint64> waits;
        std::thread userId([this, &done, &waits] {
            cc::test::TestClient c(ports.userId, cc::startup::test::serverVersionTag(), kLink);
            c.sendWithoutDelay();
            while (!done) {
                QElapsedTimer waited;
                waited.start();
                c.send(QStringLiteral("@@FindUserID@@") + QStringLiteral("NOBODY").leftJustified(20));
                if (c.readText(600000).isEmpty())
                    break;
                waits.push_back(waited.nsecsElapsed() / 1000);
            }
        });
        QElapsedTimer clock;
        clock.start();
        const QString outcome = request();
        const qint64 ms = clock.elapsed();
        done = true;
        userId.join();
        std::sort(waits.begin(), waits.end());
        const qint64 longest = waits.empty() ? -1 : waits.back();
        const qint64 median = waits.empty() ? -1 : waits[waits.size() / 2];
        std::printf("%-34s %7lld ms  user-ID asked %6zu times, wait: median %6.1f ms, longest %7.1f ms  (%s)\n", name,
                    static_cast<long long>(ms), waits.size(), median / 1000.0, longest / 1000.0,
                    qPrintable(outcome.left(40)));
    }
};

TEST_F(LongRequestBench, TheLongestWaitOfAUserIdRequestBesideEachLongRequest)
{
    beside("on-time figure, level0, period 7", [this] {
        const QString body = f20(u"level0"_qs) + f20(u"M1"_qs) + f20(kYear) + f20(u"7"_qs) + QString(40, u' ')
            + f20(QString()) + QString(20, u' ') + f20(QString()) + f20(QString());
        return askFigure(u"@@GetOnTimeDeliveryToCustomer@@"_qs + body).reply;
    });
    beside("call log of the week, 1000 rows", [this] {
        auto c = client();
        c->sendWithoutDelay();
        c->send(u"@@GetCCLogFromServerLogPeriod@@"_qs + f20(kWeek) + f20(u"0"_qs) + f20(QString()) + f20(u"0"_qs)
                + f20(QString()));
        QString last;
        for (int row = 1; row <= 1000; ++row) {
            last = c->readText(600000);
            c->send(kEcho + QString::number(row));
        }
        c->close();
        return last;
    });
    beside("service level of \"C*\"", [this] {
        const QStringList messages = listing(u"@@GetSalesCallsRecordCardServiceLevel@@"_qs + f20(kYear) + f20(u"C*"_qs)
                                                 + f20(QString()) + f20(QString()),
                                             u"@@SendingSalesCallsRecordCard@@"_qs);
        return QString::number(messages.size() - 1) + u" rows, "_qs + messages.last();
    });
}

} // namespace
