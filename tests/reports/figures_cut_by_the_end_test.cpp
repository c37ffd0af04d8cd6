// Summary figures that the program's end cuts short while their connections
// are still open (were it to reach them before their connections close), run
// through the block the server installs for their commands, in this process
// on a small program folder: asked once the end has begun, while the open of
// their databases waits for its box (which the end closes), or while a
// salesman's pass over his orders waits for its next turn. Each sends
// nothing: no figure (of part of the rows, or of none) and no failure.
#include "support/AwaitTask.h"
#include "support/DbFilesTestSupport.h"
#include "support/DbTestSupport.h"
#include "support/ProgramEndForACase.h"
#include "support/RowAcknowledgingPeer.h"
#include "support/TurnsTakenOften.h"

#include "clientsvc/ClientModuleDispatch.h"
#include "net/Connection.h"
#include "platform/os/PostedTurn.h"
#include "platform/os/TurnTaking.h"
#include "platform/text/Numbers.h"
#include "platform/text/Padding.h"
#include "platform/ui/ScriptedBoxes.h"
#include "reports/performance/CountFigures.h"
#include "reports/performance/DayFigures.h"
#include "reports/performance/StatisticsFigures.h"
#include "reports/performance/SummaryBlock.h"
#include "reports/performance/SummaryRecords.h"
#include "schema/Creators.h"
#include "schema/TableNames.h"

#include <QDate>
#include <QFile>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace figures_cut_by_the_end_test {

namespace {

using namespace cc::db;
using cc::reports::performance::FigureWork;
using Db = std::shared_ptr<cc::engine::Database>;

const QString kYear = QStringLiteral("2031");
const QString kSuffix = QStringLiteral("ZCC");
constexpr int kOrders = 6;

QString f20(const QString &text)
{
    return cc::text::padRight(text, 20);
}

// A salesman's request of period 3.
QString salesmanS1()
{
    return f20(QStringLiteral("salesman")) + f20(QStringLiteral("S1")) + f20(kYear) + f20(QStringLiteral("3"))
        + QString(40, u' ') + f20(QString()) + QString(20, u' ') + f20(QString()) + f20(QString());
}

// Where the program's end finds the figure.
enum class EndBegins {
    BeforeTheFigure, // asked once the end has begun
    AtTheOpensBox,   // the open of the current database waits for its box
    BetweenOrders,   // the pass waits for its turn before the next order
};

struct FigureCase {
    const char *what;
    EndBegins end;
    QStringView command;
    const QString &marker;
    FigureWork work;
};

// The box of a failed open, up when the program's end begins: the end closes
// it, which answers it as its Esc key.
class BoxUpAtTheEnd : public cc::ui::ScriptedBoxes {
public:
    QCoro::Task<cc::ui::Answer> showMessage(cc::ui::MessageBoxRequest request) override
    {
        cc::os::beginProgramEnd();
        queueAnswer(cc::ui::escapeAnswer(request.buttons));
        return ScriptedBoxes::showMessage(std::move(request));
    }
};

// The figure asked as a client asks it; what escaped the block (the failure
// the dispatcher would answer), empty when nothing did.
QCoro::Task<> askFigure(const FigureCase &figure, cc::net::ConnectionPtr connection, std::string &escaped, bool &ended)
{
    const cc::net::CommandHandler block
        = cc::reports::performance::summaryFigureBlock({figure.command, figure.marker, true, figure.work});
    try {
        co_await block(std::move(connection), figure.command.toString() + salesmanS1());
    } catch (const std::exception &error) {
        escaped = error.what();
    }
    ended = true;
}

class FiguresCutByTheEnd : public cc::db::test::DbFilesTest {
protected:
    void SetUp() override
    {
        DbFilesTest::SetUp();
        MakeDataFolder();
        const auto workspace = cc::engine::Engine::instance().defaultWorkspace();
        const Db current = workspace->createDatabase(databasePath(DbFile::Current),
                                                     creationConnectText(cc::db::test::mainPassword()));
        cc::schema::CreateManPowerTable(*current, kSuffix);
        cc::schema::CreateCustomerTable(*current, kSuffix);
        current->close();
        const Db history = workspace->createDatabase(databasePath(DbFile::History, kYear),
                                                     creationConnectText(cc::db::test::localPassword()));
        const QString card = cc::schema::CreateRecordCard(*history, kSuffix, cc::schema::Year{kYear});
        // S1's orders of period 3, each delivered two days later.
        for (int k = 0; k < kOrders; ++k) {
            const double day = cc::text::dayNumber(QDate(2031, 3, 1 + k));
            for (int type : {0, 1})
                cc::engine::test::insertRow(*history, card,
                                            {{u"CallsType"_qs, type},
                                             {u"CallsResult"_qs, 1},
                                             {u"CallsBy"_qs, u"S1"_qs},
                                             {u"SPNumber"_qs, QStringLiteral("O%1").arg(k)},
                                             {u"Code"_qs, u"I1"_qs},
                                             {u"DescKey"_qs, u"outlet"_qs},
                                             {u"DescCode"_qs, u"C1"_qs},
                                             {u"DateTRN"_qs, day + 2 * type},
                                             {u"SalesVolume"_qs, 10},
                                             {u"SatuanPembagi"_qs, 1},
                                             {u"Periode"_qs, 3}});
        }
        history->close();
        cc::engine::Engine::instance().closeAll();
    }

    // The current database carries the main password of another log-in: its
    // open fails and asks its box.
    static void currentOfAnotherLogIn()
    {
        cc::engine::Engine::instance().closeAll();
        QFile::remove(databasePath(DbFile::Current));
        cc::db::test::createWith(databasePath(DbFile::Current), cc::db::test::mainPassword(QStringLiteral("op2")));
    }
};

} // namespace

TEST_F(FiguresCutByTheEnd, SendNeitherAFigureNorAFailure)
{
    using namespace cc::reports::performance;
    const FigureCase cases[] = {
        {"a count asked once the end has begun", EndBegins::BeforeTheFigure, cc::clientsvc::kGetTotalCallsFromCC,
         kSummaryTotalCallsIs, takingNoTurns(SumTotalCalls)},
        {"a pass asked once the end has begun", EndBegins::BeforeTheFigure, cc::clientsvc::kGetOnTimeDeliveryToCustomer,
         kSummaryOnTimeDeliveryIs, GetOnTimeDeliveryDays},
        {"a pass between its orders", EndBegins::BetweenOrders, cc::clientsvc::kGetOnTimeDeliveryToCustomer,
         kSummaryOnTimeDeliveryIs, GetOnTimeDeliveryDays},
        {"a count whose open waits for its box", EndBegins::AtTheOpensBox, cc::clientsvc::kGetSummaryFileCustomer,
         kSummaryFileCustomerIs, takingNoTurns(CountCustomers)},
        {"a pass whose open waits for its box", EndBegins::AtTheOpensBox, cc::clientsvc::kGetOnTimeDeliveryToCustomer,
         kSummaryOnTimeDeliveryIs, GetOnTimeDeliveryDays},
    };
    // Each order of the pass past the slice: it waits for a turn before the next.
    const cc::test::TurnsTakenOften often(std::chrono::microseconds(3000));
    for (const FigureCase &c : cases) {
        SCOPED_TRACE(c.what);
        const cc::test::ProgramEndForACase ends;
        const auto closed = std::make_shared<BoxUpAtTheEnd>();
        std::optional<cc::ui::ScopedPresenter> boxUp;
        if (c.end == EndBegins::AtTheOpensBox) {
            currentOfAnotherLogIn();
            boxUp.emplace(closed);
        }
        cc::test::PeeredConnection peered
            = cc::test::peeredConnection(cc::net::Family::ClientModule, QByteArrayLiteral("@@Sending"),
                                         std::chrono::milliseconds(0));
        ASSERT_TRUE(peered.connection);
        if (c.end == EndBegins::BeforeTheFigure)
            cc::os::beginProgramEnd();
        std::string escaped;
        bool ended = false;
        QCoro::Task<> asked = askFigure(c, peered.connection, escaped, ended);
        if (c.end == EndBegins::BetweenOrders) {
            ASSERT_FALSE(ended) << "the figure ended before the program's end";
            // As the program's end does once it has begun: the works waiting
            // for their turn are resumed and told to stop.
            cc::os::beginProgramEnd();
            cc::os::endLongWorkTurns();
        }
        cc::test::awaitTask(std::move(asked));
        if (c.end == EndBegins::AtTheOpensBox) {
            EXPECT_EQ(closed->messages().size(), 1) << "the open asked no box";
        }
        EXPECT_EQ(escaped, std::string()) << "the dispatcher would answer its failure";
        ASSERT_TRUE(peered.connection->isOpen()) << "the stop came after the connection closed";
        peered.peer->drain();
        const QByteArray received = peered.peer->received();
        EXPECT_FALSE(received.contains(c.marker.toLatin1())) << "a figure was sent: " << received.toStdString();
        peered.connection->close();
    }
}

} // namespace figures_cut_by_the_end_test
