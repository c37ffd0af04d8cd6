// History listings that the program's end stops while their connections are
// still open (were it to tell its works to stop before their connections
// close), run by their real handlers in this process on a small program
// folder: a week's call log, whose order of rows is found a part at a time
// with turns between, asked once the end has begun, and the service level of
// a pattern waiting for its next turn between customers. A stopped listing
// has not passed all its rows: it sends no end marker (which would tell the
// client that it has every row), no "not found" and no failure.
#include "support/AwaitTask.h"
#include "support/DbFilesTestSupport.h"
#include "support/DbTestSupport.h"
#include "support/ProgramEndForACase.h"
#include "support/RowAcknowledgingPeer.h"
#include "support/TurnsTakenOften.h"

#include "net/Connection.h"
#include "platform/os/PostedTurn.h"
#include "platform/os/TurnTaking.h"
#include "platform/text/Numbers.h"
#include "reports/history/SalesCallCommands.h"
#include "reports/history/ServerLogCommands.h"
#include "schema/Creators.h"
#include "schema/TableNames.h"

#include <QDate>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace listings_stopped_at_the_end_test {

namespace {

using namespace cc::db;
using Db = std::shared_ptr<cc::engine::Database>;

// The current period of the test folder (20310304) and a working day in its week.
const QString kYear = QStringLiteral("2031");
const QString kWeek = QStringLiteral("20310304");
const QDate kWorkingDate(2031, 3, 20);
const QString kSuffix = QStringLiteral("ZCC");
constexpr int kCustomers = 4;

QString f20(const QString &text)
{
    return text.leftJustified(20, QLatin1Char(' '), true);
}

QDate workingDate()
{
    return kWorkingDate;
}

// A listing asked on its own connection; `ended` once its handler has returned.
struct ListingRun {
    cc::test::PeeredConnection peered;
    bool ended = false;
};

using Handler = std::function<QCoro::Task<>(cc::net::ConnectionPtr connection)>;

QCoro::Task<> askListing(Handler handler, ListingRun &run)
{
    co_await handler(run.peered.connection);
    run.ended = true;
}

class ListingsStoppedAtTheEnd : public cc::db::test::DbFilesTest {
protected:
    void SetUp() override
    {
        DbFilesTest::SetUp();
        MakeDataFolder();
        const auto workspace = cc::engine::Engine::instance().defaultWorkspace();
        const Db current = workspace->createDatabase(databasePath(DbFile::Current),
                                                     creationConnectText(cc::db::test::mainPassword()));
        const QString customers = cc::schema::CreateCustomerTable(*current, kSuffix);
        for (int i = 1; i <= kCustomers; ++i)
            cc::engine::test::insertRow(*current, customers,
                                        {{u"Code"_qs, QStringLiteral("C%1").arg(i)},
                                         {u"Name"_qs, QStringLiteral("Toko %1").arg(i)}});
        cc::schema::CreatePendingOrderTable(*current, kSuffix);
        current->close();
        const Db history = workspace->createDatabase(databasePath(DbFile::History, kYear),
                                                     creationConnectText(cc::db::test::localPassword()));
        cc::schema::CreateRecordCard(*history, kSuffix, cc::schema::Year{kYear});
        const QString log
            = cc::schema::CreateCallsCycleServerLogTable(*history, kSuffix, cc::schema::PeriodCode{kWeek});
        for (int n = 1; n <= 3; ++n)
            cc::engine::test::insertRow(*history, log,
                                        {{u"NoUrut"_qs, n},
                                         {u"NumberTRN"_qs, QStringLiteral("T%1").arg(n)},
                                         {u"DateTRN"_qs, cc::text::dayNumber(QDate(2031, 3, 16 + n))},
                                         {u"CallsBy"_qs, u"S1"_qs},
                                         {u"OutletCode"_qs, u"C1"_qs}});
        history->close();
        cc::engine::Engine::instance().closeAll();
    }
};

} // namespace

TEST_F(ListingsStoppedAtTheEnd, SendNeitherTheirEndNorANotFoundNorAFailure)
{
    enum class EndBegins { BeforeTheListing, BetweenCustomers };
    const struct {
        const char *what;
        EndBegins end;
        Handler handler;
        const char *ending; // what its end sends
    } cases[] = {
        {"a week's call log asked after the end began", EndBegins::BeforeTheListing,
         [](cc::net::ConnectionPtr connection) {
             return cc::reports::history::GetCCLogFromServerLogPeriod(std::move(connection), f20(kWeek) + f20(u"0"_qs),
                                                                      workingDate);
         },
         "@@EOF-CCLogFromServer@@"},
        {"a pattern's service level waiting for its turn between customers", EndBegins::BetweenCustomers,
         [](cc::net::ConnectionPtr connection) {
             return cc::reports::history::GetSalesCallsRecordCardServiceLevel(std::move(connection),
                                                                              f20(kYear) + f20(u"C*"_qs), workingDate);
         },
         "@@EOF-SalesCallsRecordCard@@"},
    };
    // Each customer of the service level past the slice: the listing waits
    // for a turn before the next.
    const cc::test::TurnsTakenOften often(std::chrono::microseconds(3000));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const cc::test::ProgramEndForACase ends;
        ListingRun run;
        run.peered = cc::test::peeredConnection(cc::net::Family::Transaction, QByteArrayLiteral("@@Sending"),
                                                std::chrono::milliseconds(0));
        ASSERT_TRUE(run.peered.connection);
        if (c.end == EndBegins::BeforeTheListing)
            cc::os::beginProgramEnd();
        QCoro::Task<> asked = askListing(c.handler, run);
        if (c.end == EndBegins::BetweenCustomers) {
            ASSERT_FALSE(run.ended) << "the listing ended before the program's end";
            // As the program's end does once it has begun: the works waiting
            // for their turn are resumed and told to stop.
            cc::os::beginProgramEnd();
            cc::os::endLongWorkTurns();
        }
        cc::test::awaitTask(std::move(asked));
        ASSERT_TRUE(run.peered.connection->isOpen()) << "the stop came after the connection closed";
        run.peered.peer->drain();
        const QByteArray received = run.peered.peer->received();
        EXPECT_FALSE(received.contains(c.ending)) << "its end was sent: " << received.toStdString();
        EXPECT_FALSE(received.contains("@@NoFindCustomers@@")) << received.toStdString();
        EXPECT_FALSE(received.contains("@@ERROR")) << received.toStdString();
        run.peered.connection->close();
    }
}

} // namespace listings_stopped_at_the_end_test
