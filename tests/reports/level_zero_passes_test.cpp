// The level-0 on-time delivery and order-versus-invoice figures over a whole
// period, run by their real handlers in this process on a small program
// folder, each on a connection of its own, while every statement the engine
// prepares is taken with its plan:
//  - on a card without the index on period, call type and salesman (and
//    without the period's index too), a figure reads no salesman's rows apart
//    and is the same as with every index;
//  - a figure whose client has gone reads no further than the run under way;
//  - two figures asked at once of one period read it once; of two periods (or
//    other rows of one), the second reads only once the first has ended;
//  - a figure that the program's end stops while its connection is still
//    open sends no figure, whether it read, shared a read or waited for one.
#include "support/AwaitTask.h"
#include "support/DbFilesTestSupport.h"
#include "support/OutsideWriter.h"
#include "support/ProgramEndForACase.h"
#include "support/RowAcknowledgingPeer.h"
#include "support/StatementPlanCheck.h"
#include "support/TurnsTakenOften.h"

#include "clientsvc/ClientModuleDispatch.h"
#include "net/Connection.h"
#include "platform/os/PostedTurn.h"
#include "platform/os/TurnTaking.h"
#include "platform/text/Numbers.h"
#include "reports/performance/DayFigures.h"
#include "reports/performance/SummaryBlock.h"
#include "reports/performance/SummaryRecords.h"
#include "reports/performance/VolumeFigures.h"
#include "schema/Creators.h"
#include "schema/Layouts.h"
#include "schema/TableNames.h"

#include <QFileInfo>

#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace level_zero_passes_test {

namespace {

using namespace cc::db;
using cc::reports::performance::FigureWork;
using Db = std::shared_ptr<cc::engine::Database>;

const QString kYear = QStringLiteral("2031");
const QString kSuffix = QStringLiteral("ZCC");

// Blocks of 80 rows, k from 0 to 29. Period 3: order k of salesman S(k % 6),
// 10 ordered, delivered k % 9 days later: 5 when k is even, 10 when it is
// odd. Period 4: order k of the same salesman, 10 ordered, 10 delivered a day
// later. Each order and its delivery lie 80 rows after the one before, so
// that each pair is a run of its own; the rows between are service movements
// of period 5.
constexpr int kOrders = 30;
constexpr int kRowsABlock = 80;

QString f20(const QString &text)
{
    return text.leftJustified(20, QLatin1Char(' '), true);
}

QString levelZero(int period)
{
    return f20(QStringLiteral("level0")) + f20(QString()) + f20(kYear) + f20(QString::number(period))
        + QString(40, u' ') + f20(QString()) + QString(20, u' ') + f20(QString()) + f20(QString());
}

struct Figure {
    const char *name;
    FigureWork work;
    QStringView command;
    const QString &marker; // of its reply
};

const Figure kOnTime{"on-time", cc::reports::performance::GetOnTimeDeliveryDays,
                     cc::clientsvc::kGetOnTimeDeliveryToCustomer, cc::reports::performance::kSummaryOnTimeDeliveryIs};
const Figure kOrderVsInvoice{"order versus invoice", cc::reports::performance::GetOrderVsInvoiceAccomplishment,
                             cc::clientsvc::kGetOrderVsInvoiceAccomplishment,
                             cc::reports::performance::kSummaryOrderVsInvoiceIs};

bool readsPeriodRows(const cc::engine::StatementPlan &plan)
{
    return plan.sql.contains(u"As RowNumber", Qt::CaseInsensitive);
}

bool readsARun(const cc::engine::StatementPlan &plan)
{
    return plan.sql.contains(u"Between", Qt::CaseInsensitive);
}

bool namesASalesman(const cc::engine::StatementPlan &plan)
{
    return plan.sql.contains(u"CallsBy", Qt::CaseInsensitive);
}

// A figure run on a connection of its own, started at once.
struct FigureRun {
    cc::test::PeeredConnection peered;
    double figure = -1;
    bool ended = false;
};

QCoro::Task<> runFigure(FigureWork work, QString request, FigureRun &run)
{
    cc::os::TurnTaking turns;
    run.figure = co_await work(run.peered.connection, std::move(request), turns);
    run.ended = true;
}

QCoro::Task<> bothEnd(QCoro::Task<> first, QCoro::Task<> second)
{
    co_await first;
    co_await second;
}

// The figure asked as a client asks it: its request through the block the
// server installs for its command, which sends the reply.
QCoro::Task<> askFigure(const Figure &figure, int period, FigureRun &run)
{
    const cc::net::CommandHandler block
        = cc::reports::performance::summaryFigureBlock({figure.command, figure.marker, true, figure.work});
    co_await block(run.peered.connection, figure.command.toString() + levelZero(period));
    run.ended = true;
}

QCoro::Task<> allEnd(std::vector<QCoro::Task<>> tasks)
{
    for (QCoro::Task<> &task : tasks)
        co_await task;
}

class LevelZeroPasses : public cc::db::test::DbFilesTest {
protected:
    void SetUp() override
    {
        DbFilesTest::SetUp();
        MakeDataFolder();
        const Db current
            = cc::engine::Engine::instance().defaultWorkspace()->createDatabase(databasePath(DbFile::Current),
                                                                                creationConnectText(
                                                                                    cc::db::test::mainPassword()));
        cc::schema::CreateManPowerTable(*current, kSuffix);
        current->close();
        const Db history
            = cc::engine::Engine::instance().defaultWorkspace()->createDatabase(databasePath(DbFile::History, kYear),
                                                                                creationConnectText(
                                                                                    cc::db::test::localPassword()));
        card_ = cc::schema::CreateRecordCard(*history, kSuffix, cc::schema::Year{kYear});
        history->close();
        cc::engine::Engine::instance().closeAll();
        cc::engine::test::OutsideWriter writer(databasePath(DbFile::History, kYear), cc::db::test::localPassword(), 0);
        const QByteArray day = QByteArray::number(cc::text::dayNumber(QDate(2031, 3, 1)));
        ASSERT_TRUE(writer.run(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < "
            + QByteArray::number(kOrders * kRowsABlock - 1) + "), r(i, k, at) AS (SELECT i, i / "
            + QByteArray::number(kRowsABlock) + ", i % " + QByteArray::number(kRowsABlock) + " FROM n) INSERT INTO ["
            + card_.toUtf8()
            + "] (CallsType, CallsResult, CallsBy, SPNumber, Code, DescKey, DescCode, DateTRN, SalesVolume, "
              "SatuanPembagi, Periode) SELECT CASE at WHEN 0 THEN 0 WHEN 40 THEN 0 WHEN 1 THEN 1 WHEN 41 THEN 1 "
              "ELSE 19 END, 1, 'S' || (k % 6), 'O' || i / 40, 'I1', 'outlet', 'C' || k, "
            + day
            + " + CASE at WHEN 1 THEN k % 9 WHEN 41 THEN 1 ELSE 0 END, CASE WHEN at = 1 AND k % 2 = 0 THEN 5 ELSE 10 "
              "END, 1, CASE WHEN at < 2 THEN 3 WHEN at IN (40, 41) THEN 4 ELSE 5 END FROM r"));
    }

    void dropIndexes(const QStringList &indexes)
    {
        const Db history
            = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(databasePath(DbFile::History, kYear),
                                                                              false, false,
                                                                              openConnectText(
                                                                                  cc::db::test::localPassword()));
        for (const QString &index : indexes)
            history->execute(QStringLiteral("DROP INDEX [%1] ON [%2]").arg(index, card_));
        history->close();
        cc::engine::Engine::instance().closeAll();
    }

    static FigureRun *newRun(std::vector<std::unique_ptr<FigureRun>> &runs)
    {
        runs.push_back(std::make_unique<FigureRun>());
        runs.back()->peered = cc::test::peeredConnection(cc::net::Family::ClientModule, QByteArrayLiteral("@@Sending"),
                                                         std::chrono::milliseconds(0));
        return runs.back().get();
    }

    // The figure of one request alone.
    static double alone(const Figure &figure, int period)
    {
        std::vector<std::unique_ptr<FigureRun>> runs;
        FigureRun *run = newRun(runs);
        cc::test::awaitTask(runFigure(figure.work, levelZero(period), *run));
        return run->figure;
    }

    QString card_;
};

} // namespace

TEST_F(LevelZeroPasses, WithoutTheSalesmanIndexNoSalesmansRowsAreReadApart)
{
    QStringList own;
    for (const cc::schema::IndexLayout &index : cc::schema::salesRecordCardLayout().ownIndexes)
        own << QLatin1String(index.name);
    // Each shape without the indexes dropped before it too.
    const struct {
        const char *what;
        QStringList dropped;
        bool bySalesman;   // the ids found a salesman at a time
        int oneStatements; // the one statement that reads the period's orders
    } shapes[] = {{"with every index", {}, true, 0},
                  {"without the index on period, call type and salesman", own, false, 0},
                  {"without the period's index too", {u"Ndex8"_qs}, false, 2}};
    for (const auto &s : shapes) {
        SCOPED_TRACE(s.what);
        dropIndexes(s.dropped);
        const cc::test::PlanRecorder recorder;
        EXPECT_EQ(alone(kOnTime, 3), 8.0);
        EXPECT_EQ(alone(kOrderVsInvoice, 3), 75.0);
        int salesmanReads = 0;
        int oneStatements = 0;
        for (const cc::engine::StatementPlan &plan : recorder.plans()) {
            salesmanReads += namesASalesman(plan) ? 1 : 0;
            oneStatements += plan.sql.contains(u"CallsType = 0 Order by DateTRN", Qt::CaseInsensitive) ? 1 : 0;
            // The period's ids come from an index led by the period; its rows are read a run at a time.
            if (readsPeriodRows(plan) && !readsARun(plan)) {
                EXPECT_TRUE(plan.steps.join(u' ').contains(u"INDEX") && plan.steps.join(u' ').contains(u"(Periode=?"))
                    << plan.sql.toStdString() << "\n"
                    << plan.steps.join(u'\n').toStdString();
            }
        }
        if (s.bySalesman) {
            EXPECT_GT(salesmanReads, 6);
        } else {
            EXPECT_EQ(salesmanReads, 0);
        }
        // Without the period's index, as before there was any other: each
        // figure's orders by the one statement, each order's deliveries looked up.
        EXPECT_EQ(oneStatements, s.oneStatements);
    }
}

TEST_F(LevelZeroPasses, AReadEndsAtItsNextRunOnceItsClientHasGone)
{
    const struct {
        const char *what;
        int closedAtRun; // 0: before the figure was asked
    } cases[] = {{"the client gone before its figure began", 0}, {"the client gone during the second run", 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const Figure &figure : {kOnTime, kOrderVsInvoice}) {
            SCOPED_TRACE(figure.name);
            std::vector<std::unique_ptr<FigureRun>> runs;
            FigureRun *run = newRun(runs);
            int runsRead = 0;
            int runsAfterClosing = 0;
            cc::engine::observePlans([&](const cc::engine::StatementPlan &plan) {
                if (!readsARun(plan))
                    return;
                if (run->peered.connection->isClosed())
                    ++runsAfterClosing;
                if (++runsRead == c.closedAtRun)
                    run->peered.connection->close(); // as the event loop finds it between runs
            });
            if (c.closedAtRun == 0)
                run->peered.connection->close();
            cc::test::awaitTask(runFigure(figure.work, levelZero(3), *run));
            cc::engine::observePlans({});
            // The orders' and the deliveries' reads of the run under way, no more.
            EXPECT_LE(runsAfterClosing, 1);
            EXPECT_LE(runsRead, c.closedAtRun + 1);
        }
    }
}

TEST_F(LevelZeroPasses, TwoFiguresAtOnceHoldOnePeriodsLines)
{
    const struct {
        const char *what;
        const Figure &first;
        int firstPeriod;
        const Figure &second;
        int secondPeriod;
        bool shared; // the second shares the first's read
    } cases[] = {
        {"one figure of one period twice", kOnTime, 3, kOnTime, 3, true},
        {"the other figure of one period twice", kOrderVsInvoice, 4, kOrderVsInvoice, 4, true},
        {"one figure of two periods", kOnTime, 4, kOnTime, 3, false},
        {"two figures of one period", kOrderVsInvoice, 3, kOnTime, 3, false},
    };
    // Each figure alone: its value and how many statements read its period.
    struct Alone {
        double figure;
        int reads;
    };
    const auto aloneWithReads = [](const Figure &figure, int period) {
        const cc::test::PlanRecorder recorder;
        const double value = alone(figure, period);
        int reads = 0;
        for (const cc::engine::StatementPlan &plan : recorder.plans())
            reads += readsPeriodRows(plan) ? 1 : 0;
        return Alone{value, reads};
    };
    std::vector<std::pair<Alone, Alone>> alones;
    for (const auto &c : cases)
        alones.emplace_back(aloneWithReads(c.first, c.firstPeriod), aloneWithReads(c.second, c.secondPeriod));
    // Each run and each order standing still a while, so that figures asked at once take turns.
    const cc::test::TurnsTakenOften often(std::chrono::microseconds(1200));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        SCOPED_TRACE(c.what);
        const auto &[first, second] = alones[i];
        ASSERT_GT(first.reads, 2);
        ASSERT_GT(second.reads, 2);

        std::vector<std::unique_ptr<FigureRun>> runs;
        FigureRun *a = newRun(runs);
        FigureRun *b = newRun(runs);
        int readsWhileFirstRan = 0;
        int reads = 0;
        cc::engine::observePlans([&](const cc::engine::StatementPlan &plan) {
            if (!readsPeriodRows(plan))
                return;
            ++reads;
            if (!a->ended)
                ++readsWhileFirstRan;
        });
        QCoro::Task<> firstRun = runFigure(c.first.work, levelZero(c.firstPeriod), *a);
        QCoro::Task<> secondRun = runFigure(c.second.work, levelZero(c.secondPeriod), *b);
        cc::test::awaitTask(bothEnd(std::move(firstRun), std::move(secondRun)));
        cc::engine::observePlans({});

        EXPECT_EQ(a->figure, first.figure);
        EXPECT_EQ(b->figure, second.figure);
        if (c.shared) {
            EXPECT_EQ(reads, first.reads) << "the period was read more than once";
        } else {
            EXPECT_EQ(readsWhileFirstRan, first.reads) << "the second figure read while the first held its lines";
            EXPECT_EQ(reads, first.reads + second.reads);
        }
    }
}

// The program's end reaches figures whose connections are still open (were it
// to tell its works to stop before their connections close): begun before the
// figure was asked, or finding it in the middle of its read, waiting for its
// next turn, with another figure sharing that read or waiting for the file's
// turn behind it. What each stopped figure left is a figure of part of the
// period, or none: each sends nothing.
TEST_F(LevelZeroPasses, AFigureTheProgramsEndStopsSendsNoFigure)
{
    enum class EndBegins { BeforeTheFigure, DuringTheRead };
    const struct {
        const char *what;
        EndBegins end;
        const Figure &first;
        int firstPeriod;
        const Figure *second; // asked while the first reads; none for nullptr
        int secondPeriod;
    } cases[] = {
        {"the end begun before the figure was asked", EndBegins::BeforeTheFigure, kOnTime, 3, nullptr, 0},
        {"the figure waiting for its next turn", EndBegins::DuringTheRead, kOnTime, 3, nullptr, 0},
        {"a second figure sharing the read", EndBegins::DuringTheRead, kOrderVsInvoice, 4, &kOrderVsInvoice, 4},
        {"a second figure waiting for the file's turn", EndBegins::DuringTheRead, kOnTime, 4, &kOnTime, 3},
    };
    // Every run of the read past its slice: the read waits for a turn after each.
    const cc::test::TurnsTakenOften often(std::chrono::microseconds(1200));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const cc::test::ProgramEndForACase ends;
        if (c.end == EndBegins::BeforeTheFigure)
            cc::os::beginProgramEnd();
        std::vector<std::unique_ptr<FigureRun>> runs;
        std::vector<QCoro::Task<>> asked;
        asked.push_back(askFigure(c.first, c.firstPeriod, *newRun(runs)));
        if (c.second)
            asked.push_back(askFigure(*c.second, c.secondPeriod, *newRun(runs)));
        if (c.end == EndBegins::DuringTheRead) {
            for (const auto &run : runs)
                ASSERT_FALSE(run->ended) << "a figure ended before the program's end";
            // As the program's end does once it has begun: the works waiting
            // for their turn are resumed and told to stop.
            cc::os::beginProgramEnd();
            cc::os::endLongWorkTurns();
        }
        cc::test::awaitTask(allEnd(std::move(asked)));
        for (const auto &run : runs) {
            ASSERT_TRUE(run->peered.connection->isOpen()) << "the stop came after the connection closed";
            run->peered.peer->drain();
            EXPECT_FALSE(run->peered.peer->received().contains("@@SUMMARY"))
                << "a figure was sent: " << run->peered.peer->received().toStdString();
            run->peered.connection->close();
        }
    }
}

} // namespace level_zero_passes_test
