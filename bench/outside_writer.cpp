// Outside-writer benchmark (not a test): how long another program (here a
// connection of this process to one of the server's files) waits to insert a
// row, once every 20 ms, while the real server
//  - lists the service level of "*" over 100,000 and over 200,000 customers
//    without orders, which it reads in one turn of its loop: the customers
//    from the current database at its start, a thousand to a statement, then
//    only the history file. The server's read windows, on either file, end at
//    its first read after 10 ms, so an insert into either file waits about
//    that long plus the other program's own retry interval, the first one
//    included, however many customers there are;
//  - stores the user accounts that clients add (the current database): one
//    client now and then, one or 20 without pause. An insert waits for one of
//    the server's commits; while the server writes turn after turn, until one
//    of its tries falls between two of them.
// Each prints the inserts' waits (the first, as it began with the listing,
// and their spread) and what the server did meanwhile.
//
//   build/ccbench-writer [--gtest_repeat=N] [--gtest_filter=...]
#include "reports/HistoryServer.h"
#include "reports/NumberedCustomers.h"
#include "support/OutsideWriter.h"

#include "schema/Creators.h"

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

using namespace cc::reports::test;

namespace {

// The customers of the listings; the user accounts are added beside the first number.
constexpr int kCustomerCounts[] = {100000, 200000};
// Clients that add user accounts, and their pause between two adds.
constexpr struct {
    int clients;
    int pauseMs;
} kWriteLoads[] = {{1, 100}, {1, 0}, {20, 0}};
const QString kSuffix = QStringLiteral("ZCC");
const QString kYear = QStringLiteral("2025");

// Inserts `row` through `writer` every 20 ms on a thread of its own, from the
// moment the file is in use (or at once), until stopped; keeps each wait.
class TimedInserts {
public:
    TimedInserts(cc::engine::test::OutsideWriter &writer, QByteArray row, bool fromFirstUse)
        : thread_([this, &writer, row = std::move(row), fromFirstUse] {
            while (fromFirstUse && !stopped_ && !writer.fileInUse())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            while (!stopped_) {
                QElapsedTimer wait;
                wait.start();
                failed_ += writer.run(row) ? 0 : 1;
                waits_.push_back(wait.elapsed());
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        })
    { }

    void stopAndPrint()
    {
        stopped_ = true;
        thread_.join();
        const long long first = waits_.empty() ? 0LL : static_cast<long long>(waits_.front());
        std::sort(waits_.begin(), waits_.end());
        const auto at = [this](double share) {
            return waits_.empty() ? 0LL
                                  : static_cast<long long>(waits_[std::size_t(share * double(waits_.size() - 1))]);
        };
        std::printf("  inserts %zu (failed %d), waits ms: first %lld  median %lld  p90 %lld  max %lld\n", waits_.size(),
                    failed_, first, at(0.5), at(0.9), at(1.0));
    }

private:
    std::atomic<bool> stopped_{false};
    int failed_ = 0;
    std::vector<qint64> waits_;
    std::thread thread_;
};

class WriterBench : public SeededHistoryServer {
protected:
    explicit WriterBench(int customers = kCustomerCounts[0])
        : customers_(customers)
    { }

    void seed() override
    {
        QString customers;
        {
            const Db current = openCurrent();
            customers = cc::schema::CreateCustomerTable(*current, kSuffix);
            current->execute(QStringLiteral("CREATE TABLE OutsideNotes (Note Text(20))"));
            current->close();
        }
        {
            const Db history = openHistory(kYear);
            card = cc::schema::CreateRecordCard(*history, kSuffix, cc::schema::Year{kYear});
            history->close();
        }
        cc::engine::Engine::instance().closeAll();
        cc::engine::test::OutsideWriter current(currentPath(), currentPassword(), 0);
        ASSERT_TRUE(insertNumberedCustomers(current, customers, customers_));
    }

    const int customers_;
    QString card;
};

class ListingWriterBench : public WriterBench, public ::testing::WithParamInterface<int> {
protected:
    ListingWriterBench()
        : WriterBench(GetParam())
    { }
};

INSTANTIATE_TEST_SUITE_P(Customers, ListingWriterBench, ::testing::ValuesIn(kCustomerCounts));

TEST_P(ListingWriterBench, InsertsOfAnotherProgramDuringALongListing)
{
    const struct {
        const char *file;
        QString path, password;
        QByteArray row;
    } writers[] = {
        {"history file", historyPath(kYear), historyPassword(),
         "INSERT INTO [" + card.toUtf8() + "] (NoUrut, DescKey, DescCode, CallsType) VALUES (1, 'outlet', 'NOBODY', 0)"},
        {"current database", currentPath(), currentPassword(), "INSERT INTO OutsideNotes (Note) VALUES ('outside')"},
    };
    for (const auto &w : writers) {
        cc::engine::test::OutsideWriter writer(w.path, w.password, 10000);
        auto c = client();
        QElapsedTimer listing;
        listing.start();
        c->send(u"@@GetSalesCallsRecordCardServiceLevel@@"_qs + f20(kYear) + f20(u"*"_qs) + f20(QString())
                + f20(QString()));
        TimedInserts inserts(writer, w.row, true);
        const QString reply = c->readText(120000);
        const qint64 listingMs = listing.elapsed();
        std::printf("listing of %d customers, inserts into the %s: %lld ms\n", customers_, w.file,
                    static_cast<long long>(listingMs));
        inserts.stopAndPrint();
        EXPECT_EQ(reply, u"@@EOF-SalesCallsRecordCard@@"_qs);
    }
}

TEST_F(WriterBench, InsertsOfAnotherProgramWhileClientsAddUserAccounts)
{
    cc::engine::test::OutsideWriter writer(currentPath(), currentPassword(), 10000);
    for (const auto &[clientCount, pauseMs] : kWriteLoads) {
        std::atomic<bool> stop{false};
        std::atomic<int> adds{0}, failures{0};
        std::vector<std::thread> clients;
        for (int n = 0; n < clientCount; ++n) {
            clients.emplace_back([&, n] {
                cc::test::TestClient client(ports.userId, cc::startup::test::serverVersionTag(), kLink);
                for (int i = 0; !stop; ++i) {
                    client.send(u"@@AddUserID@@"_qs + f20(QStringLiteral("B%1-%2-%3").arg(clientCount).arg(n).arg(i))
                                + QStringLiteral("Bench clerk").leftJustified(50) + f20(u"pw"_qs));
                    if (client.readText(10000) != u"@@AddUserIDIsDone@@"_qs) {
                        ++failures;
                        return;
                    }
                    ++adds;
                    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
                }
            });
        }
        QElapsedTimer clock;
        clock.start();
        TimedInserts inserts(writer, "INSERT INTO OutsideNotes (Note) VALUES ('outside')", false);
        std::this_thread::sleep_for(std::chrono::seconds(3));
        stop = true;
        for (std::thread &client : clients)
            client.join();
        std::printf("%d clients adding user accounts, %d ms apart: %d adds in %lld ms\n", clientCount, pauseMs,
                    adds.load(), static_cast<long long>(clock.elapsed()));
        inserts.stopAndPrint();
        EXPECT_EQ(failures, 0);
    }
}

} // namespace
