// Price-list export benchmark (not a test).
//
// The export window off screen (F9's window) over a price list of 5,000,
// 20,000 and 65,000 rows (65,000: the most a price-list import admits), timed
// from "&Do Export Now" to the end of the export, with the time per row, the
// longest the export held the event loop in one turn, and the longest a
// client's "@@FindUserID@@" waited for its reply meanwhile (a client on the
// user-ID port of the same process, from a thread of its own, asking again as
// soon as it is answered). A miss fails the case: 65,000 rows over 10 s, a
// time per row at 20,000 or 65,000 rows more than 1.5 times that at 5,000, a
// turn of the loop held over 0.5 s, a request left unanswered, or a reply
// over 0.5 s at 65,000 rows.
//
// Then one request of a kind that adds a row to a table through a set over the
// whole table: "@@AssignedItemIs@@" on the real server, with the assigned-item
// table holding 1,000 and then 200,000 rows; the median and the longest of 50
// requests, one after another on one connection. A miss fails the case: a
// median at 200,000 rows more than 1.5 times that at 1,000 rows.
//
//   QT_QPA_PLATFORM=offscreen build/ccbench-export [--gtest_filter=...] [--gtest_repeat=N]
#include "largesite/UserIdProbe.h"
#include "master/MasterServer.h"
#include "support/ListenersUnderTest.h"
#include "support/TestClient.h"
#include "transfer/TransferFixture.h"
#include "windows/OwnEventLoop.h"
#include "transfer/gui/TransferWindowTesting.h"

#include "calendar/modulemap/ModuleMap.h"
#include "calendar/year/CalendarState.h"
#include "db/DatabaseFiles.h"
#include "master/customers/AssignedItemTable.h"
#include "net/Frame.h"
#include "platform/engine/WriteStep.h"
#include "platform/text/Padding.h"
#include "transfer/LocalSignInUsers.h"
#include "transfer/PriceListExport.h"
#include "transfer/gui/ExportPriceList.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using namespace cc::transfer;
using namespace cc::transfer::test;

constexpr int kLargest = 65000;
constexpr int kSizes[] = {5000, 20000, kLargest};
constexpr qint64 kLargestGoalMs = 10000;
constexpr double kPerRowGrowthLimit = 1.5;
constexpr qint64 kLongestTurnGoalMs = 500;
constexpr qint64 kLongestReplyGoalMs = 500; // at kLargest rows

// The link password of the calls-cycle module, which opens the user-ID port.
constexpr int kUserIdModule = 4;
constexpr auto kProbeLink = u"probelink";

// The longest gap between the beats of a timer of a few milliseconds while
// the loop runs: how long one turn held the loop.
class LoopBeat {
public:
    LoopBeat()
    {
        QObject::connect(&beat_, &QTimer::timeout, [this] { longestMs_ = std::max(longestMs_, since_.restart()); });
        since_.start();
        beat_.start(2);
    }
    qint64 longestMs() const { return longestMs_; }

private:
    QTimer beat_;
    QElapsedTimer since_;
    qint64 longestMs_ = 0;
};

class PriceExport : public TransferFixture {
protected:
    void SetUp() override
    {
        TransferFixture::SetUp();
        seedUser(QStringLiteral("OP1"), QString(), QStringLiteral("Operator One"));
        cc::calendar::calendarState().links.storeItem(kUserIdModule, u"127.0.0.1", kProbeLink);
        ASSERT_TRUE(listeners.start());
    }

    void TearDown() override
    {
        listeners.listeners.reset();
        TransferFixture::TearDown();
    }

    struct Timing {
        qint64 ms = 0;             // from "&Do Export Now" to the export's end
        qint64 longestTurnMs = 0;  // the longest turn of the loop meanwhile
        qint64 longestReplyUs = 0; // the longest wait of a client's request meanwhile
        int asked = 0;             // the client's requests
        int unanswered = 0;
    };

    // A client of the user-ID port that asks over and over, each request as
    // soon as the one before is answered.
    cc::test::TestClient userIdClient() const
    {
        return cc::test::TestClient(listeners.ports[0], cc::net::makeVersionTag(cc::db::dataSuffix()),
                                    QString::fromUtf16(kProbeLink));
    }

    // The export of a price list of `rows` rows into a new file; the file is
    // checked to hold them.
    Timing exportTiming(int rows)
    {
        withCurrent([rows](cc::engine::Database &db) { seedNumberedPriceRows(db, priceTable(), rows); });
        auto window = std::make_unique<gui::ExportPriceList>(signInServices(noPasswordWindow));
        window->load();
        window->show();
        auto *userId = control<QLineEdit>(window.get(), "Text1_0");
        QTest::keyClicks(userId, QStringLiteral("op1"));
        QTest::keyClick(userId, Qt::Key_Return);
        auto *doExport = control<QPushButton>(window.get(), "Command3");
        EXPECT_TRUE(waitUntil([&] { return doExport->isEnabled(); }));
        const QString name = filePath(QStringLiteral("export%1").arg(rows));
        control<QLineEdit>(window.get(), "Text1_1")->setText(name);
        auto *password = control<QLineEdit>(window.get(), "Text1_3");
        password->clear();
        QTest::keyClicks(password, QStringLiteral("pass"));
        boxes->clear();
        boxes->queueAnswer(cc::ui::Answer::OK); // "Are you sure to Export Price-List ?"

        // The client is answered once before the export begins (its first
        // answer opens the database in its slot), then counted afresh.
        cc::bench::UserIdProbe client([this] { return userIdClient(); }, std::chrono::milliseconds(0));
        EXPECT_TRUE(cc::bench::runOwnLoopUntil([&] { return client.asked() > 1; }, 10000));
        client.startOver();
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(doExport, Qt::LeftButton);
        const LoopBeat beat;
        EXPECT_TRUE(cc::bench::runOwnLoopUntil([&] { return !window->logic().running(); }, 600000));
        Timing timing{timer.elapsed(), beat.longestMs()};
        // The request in flight is answered in the loop's next turns.
        client.stopAsking();
        EXPECT_TRUE(cc::bench::runOwnLoopUntil([&] { return client.ended(); }, 600000));
        client.stop();
        timing.longestReplyUs = client.longestUs();
        timing.asked = client.asked();
        timing.unanswered = client.unanswered();
        EXPECT_EQ(messageTexts().last(), QLatin1String(exporttext::kDone));
        window->close();
        window.reset();

        const QString exported = exportFilePath(name, cc::db::dataSuffix());
        const bool read = readStandardFile(exported, exportFilePassword(QStringLiteral("pass")), [&](cc::engine::Database &db) {
            const auto count = db.openRecordset(QStringLiteral("Select Count(*) from ") + priceTable(),
                                                cc::engine::RecordsetType::Snapshot);
            EXPECT_EQ(count->value(0).toInt(), rows);
            count->close();
        });
        EXPECT_TRUE(read) << qPrintable(exported);
        QFile::remove(exported);
        return timing;
    }

    cc::test::ListenersUnderTest listeners;
};

class OneRowRequests : public cc::master::test::MasterServer {
protected:
    // The assigned-item table holds `rows` rows: 100 items for each of
    // rows / 100 customers, K000001 on.
    void seedAssignedItems(int rows)
    {
        seed({}, [rows](cc::engine::Database &db) {
            const QString table = cc::master::customers::assignedItemTableName();
            if (db.tableExists(table))
                db.execute(QStringLiteral("DELETE FROM ") + table);
            else
                cc::schema::CreateAssignedItemTable(db, cc::master::test::kSuffix);
            cc::engine::WriteStep step(QStringLiteral("SeedAssignedItems"));
            const QString insert
                = QStringLiteral("INSERT INTO %1 (Code, LastUpdate, CustomerCode) VALUES (?, ?, ?)").arg(table);
            for (int r = 0; r < rows; ++r)
                db.execute(insert, {QStringLiteral("ITEM%1").arg(r % 100, 3, 10, QLatin1Char('0')),
                                    QStringLiteral("01 02 2031 10:11:12"),
                                    QStringLiteral("K%1").arg(r / 100 + 1, 6, 10, QLatin1Char('0'))});
            step.end();
        });
    }

    struct Times {
        double medianMs = 0;
        double longestMs = 0;
    };

    // 50 adds of an item for customer C001, each answered before the next is sent.
    Times addItems(int rows)
    {
        constexpr int kRequests = 50;
        seedAssignedItems(rows);
        cc::test::TestClient connection = client();
        std::vector<double> ms;
        for (int i = 0; i < kRequests; ++i) {
            const QString code = QStringLiteral("NEW%1").arg(i, 3, 10, QLatin1Char('0'));
            QElapsedTimer timer;
            timer.start();
            connection.send(QStringLiteral("@@AssignedItemIs@@") + cc::text::padRight(u"C001", 20)
                            + cc::text::lengthKey(code));
            const QString reply = connection.readText(60000);
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
            EXPECT_EQ(reply, QStringLiteral("@@AssignedItemIsAccepted@@"));
        }
        std::sort(ms.begin(), ms.end());
        return {ms[ms.size() / 2], ms.back()};
    }
};

} // namespace

TEST_F(PriceExport, SixtyFiveThousandRowsInLinearTime)
{
    std::printf("load: %s", qPrintable(QString::fromLatin1(cc::db::test::fileBytes(QStringLiteral("/proc/loadavg")))));
    std::vector<double> perRow;
    qint64 largestMs = 0;
    for (const int rows : kSizes) {
        const Timing timing = exportTiming(rows);
        perRow.push_back(double(std::max<qint64>(timing.ms, 1)) / rows);
        largestMs = timing.ms;
        std::printf("price-list export %6d rows %7lld ms  %.3f ms/row  longest turn %4lld ms  "
                    "longest reply %6.1f ms (%d asked)\n",
                    rows, static_cast<long long>(timing.ms), perRow.back(),
                    static_cast<long long>(timing.longestTurnMs), timing.longestReplyUs / 1000.0, timing.asked);
        std::fflush(stdout);
        EXPECT_LE(timing.longestTurnMs, kLongestTurnGoalMs)
            << rows << " rows: a client's request waited that long for its turn";
        EXPECT_EQ(timing.unanswered, 0) << rows << " rows: a client's request was not answered";
        if (rows == kLargest) {
            EXPECT_LE(timing.longestReplyUs, kLongestReplyGoalMs * 1000)
                << rows << " rows: a client's request waited that long for its reply";
        }
    }
    EXPECT_LT(largestMs, kLargestGoalMs) << "65,000 rows";
    for (std::size_t i = 1; i < perRow.size(); ++i)
        EXPECT_LE(perRow[i], kPerRowGrowthLimit * perRow[0])
            << kSizes[i] << " rows: the time per row grows with the price list";
}

TEST_F(OneRowRequests, AnAssignedItemAddedAtTwoHundredThousandRowsAsAtOneThousand)
{
    startServing();
    const Times small = addItems(1000);
    std::printf("@@AssignedItemIs@@ at   1,000 rows: median %.2f ms, longest %.2f ms\n", small.medianMs,
                small.longestMs);
    std::fflush(stdout);
    const Times large = addItems(200000);
    std::printf("@@AssignedItemIs@@ at 200,000 rows: median %.2f ms, longest %.2f ms\n", large.medianMs,
                large.longestMs);
    EXPECT_LE(large.medianMs, kPerRowGrowthLimit * std::max(small.medianMs, 0.5))
        << "the request costs more with every row the table holds";
}
