// The real server against a fake info-center: the full calendar exchange
// opens the three services; a refusal, silence or another version tag leaves
// them closed while the server runs on, and once the info-center answers
// again the server's own Refresh ([Unattended] RefreshSeconds) opens them.
#include "RunningServer.h"

#include "calendar/year/CalendarPosition.h"
#include "calendar/link/CalendarBlock.h"
#include "calendar/year/CalendarTables.h"
#include "calendar/service/LoginRequest.h"
#include "calendar/year/YearTable.h"
#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Workspace.h"
#include "platform/settings/Settings.h"
#include "calendar/service/LoginVerdict.h"
#include "startup/UnattendedCalendar.h"
#include "support/FakeInfoCenter.h"

namespace fake_info_center_test {

using namespace cc::startup::test;
using cc::test::FakeInfoCenter;

namespace {

const QString kTransactionPassword = QStringLiteral("trnpw");

class AgainstFakeInfoCenter : public RunningServer {
protected:
    void SetUp() override { fake = std::make_unique<FakeInfoCenter>(serverVersionTag()); }

    void startAgainstFake()
    {
        start("[Unattended]\nRefreshSeconds=1\n[InfoCenter]\nPort=" + QByteArray::number(fake->port())
                  + "\nLoginMilliseconds=1000\n[Net]\nGiveUpSeconds=" + QByteArray::number(cc::test::giveUpSeconds(3))
                  + "\n",
              QStringLiteral("demolink"));
    }

    // The week of a date (today's by default) in a standard calendar, with a module
    // map that gives the transaction service module 1's password and the others
    // module 4's.
    FakeInfoCenter::Script exchange(QDate today = QDate::currentDate()) const
    {
        std::vector<cc::calendar::ConnectionMapRow> map = cc::calendar::newConnectionMapRows();
        map[1] = {QStringLiteral("10.0.0.1"), kTransactionPassword, 1};
        map[4] = {QStringLiteral("10.0.0.4"), QStringLiteral("demolink"), 4};
        return fake->standardCalendarExchange(today, map, {{QStringLiteral("WS01"), QStringLiteral("new1")}});
    }

    std::unique_ptr<FakeInfoCenter> fake;
};

} // namespace

TEST_F(AgainstFakeInfoCenter, TheFullCalendarExchangeOpensTheThreeServices)
{
    fake->setScripts({exchange()});
    startAgainstFake();
    ASSERT_TRUE(listens(servicePorts()));
    EXPECT_TRUE(portTakesConnections(ports.masterCalendar));

    const QString station = QStringLiteral("WS01").leftJustified(15) + QStringLiteral("new1").leftJustified(15) + "  ";
    EXPECT_EQ(answer(ports.transaction, kTransactionPassword, station + QStringLiteral("@@TEST@@")),
              QStringLiteral("@@OK@@"));
    EXPECT_EQ(answer(ports.userId, QStringLiteral("demolink"), QStringLiteral("@@TESTTCPIP@@demolink")),
              QStringLiteral("@@OK@@"));
    EXPECT_EQ(answer(ports.clientModule, QStringLiteral("demolink"), QStringLiteral("@@FindMovingControl@@")),
              QStringLiteral("@@MovingNotFound@@"));
    const auto wrongPassword = ask(ports.transaction, QStringLiteral("demolink"), station + QStringLiteral("@@TEST@@"));
    ASSERT_TRUE(wrongPassword.has_value());
    EXPECT_EQ(wrongPassword->text, QStringLiteral("Invalid Password !"));
}

// How the info-center fails to give a calendar.
enum class Failure { Refusal, Silence, OtherVersionTag };

class InfoCenterFailure : public AgainstFakeInfoCenter, public ::testing::WithParamInterface<Failure> {
protected:
    FakeInfoCenter::Script failingScript() const
    {
        switch (GetParam()) {
        case Failure::Refusal:
            return fake->answer(cc::calendar::refusalText(cc::calendar::LoginVerdict::IdentityRefused));
        case Failure::Silence:
            return FakeInfoCenter::silence();
        case Failure::OtherVersionTag:
            return fake->answer(QStringLiteral("@ACCEPTED@"), cc::net::makeVersionTag(u"XYZ"));
        }
        return {};
    }
    QString logLine() const
    {
        return GetParam() == Failure::Refusal ? QStringLiteral("the info-center refused the log-in")
                                              : QStringLiteral("no calendar position");
    }
};

TEST_P(InfoCenterFailure, NothingListensUntilTheInfoCenterAnswersAgain)
{
    fake->setScripts({failingScript()});
    startAgainstFake();
    ASSERT_TRUE(server->waitForError(logLine()));
    EXPECT_TRUE(noneListens(servicePorts()));
    EXPECT_TRUE(server->running());

    // The info-center is back: the next Refresh logs in and opens the services.
    fake->setScripts({exchange()});
    EXPECT_TRUE(listens(servicePorts()));
    EXPECT_TRUE(server->errors.contains(QStringLiteral("Refresh in 1 seconds")));
}

INSTANTIATE_TEST_SUITE_P(Each, InfoCenterFailure,
                         ::testing::Values(Failure::Refusal, Failure::Silence, Failure::OtherVersionTag),
                         [](const ::testing::TestParamInfo<Failure> &info) {
                             switch (info.param) {
                             case Failure::Refusal: return std::string("Refusal");
                             case Failure::Silence: return std::string("Silence");
                             case Failure::OtherVersionTag: return std::string("OtherVersionTag");
                             }
                             return std::string("Unknown");
                         });

// The info-center is another module (General Ledger, 11) whose calendar port is
// moved by a setting; this server has no year tables of its own.
class AnotherModulesInfoCenter : public AgainstFakeInfoCenter {
protected:
    void startAgainstModule11()
    {
        QByteArray settings = unattendedSettings(QStringLiteral("CCTEST"), QStringLiteral("demo"), true, ports);
        settings.replace("InfoCenterModule=4", "InfoCenterModule=11");
        writeSettingsFile(folder(),
                          settings + "RefreshSeconds=1\n[LinkPorts]\nModule11=" + QByteArray::number(fake->port())
                              + "\n[InfoCenter]\nLoginMilliseconds=1000\n[Net]\nGiveUpSeconds="
                              + QByteArray::number(cc::test::giveUpSeconds(3)) + "\n");
        server = std::make_unique<StartedProgram>(folder());
        server->process.waitForStarted(5000);
    }
};

TEST_F(AnotherModulesInfoCenter, ItIsReachedOnItsMovedPortAndItsPositionIsPassedOn)
{
    const FakeInfoCenter::Script script = exchange();
    fake->setScripts({script});
    startAgainstModule11();
    ASSERT_TRUE(listens(servicePorts()));

    // A module logging in on this server's calendar port gets the position the
    // info-center sent, although no local year table holds the working date.
    const QString login = cc::calendar::serverInventoryLogin(u"10.0.0.9", u"demolink", 4);
    const QString reply = answer(ports.masterCalendar, QStringLiteral("demolink"), login);
    EXPECT_TRUE(reply.startsWith(QStringLiteral("@ACCEPTED@"))) << qPrintable(reply);
    EXPECT_FALSE(reply.contains(QStringLiteral("Setup your Local Calender")));
}

TEST_F(AnotherModulesInfoCenter, ThePreviousPeriodOfItsCalendarBlockFollowsTheCalendarMonth)
{
    // A working date of next year whose period is not its month (standard
    // calendar: periods of 4, 4 and 5 weeks).
    const int year = QDate::currentDate().year() + 1;
    const std::vector<cc::calendar::WeekRow> rows = cc::startup::standardYearCalendar(year);
    QDate date;
    for (QDate d(year, 3, 1); !date.isValid() && d.month() <= 6; d = d.addDays(1)) {
        for (const cc::calendar::WeekRow &row : rows)
            if (row.holds(d) && row.localPeriodMonth != d.month())
                date = d;
    }
    ASSERT_TRUE(date.isValid());

    // A first start makes the files; then the year table is laid out, as the
    // calendar window would, while no server runs.
    fake->setScripts({exchange(date)});
    startAgainstModule11();
    ASSERT_TRUE(listens(servicePorts()));
    ASSERT_TRUE(stop());
    {
        cc::settings::Settings::open(folder());
        const cc::dataguard::PasswordPieces &pieces = cc::dataguard::buildPasswordPieces();
        auto mainZota = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(
            QDir(folder()).filePath(QStringLiteral("MainZOTA.ZCC")), false, false,
            QStringLiteral(";pwd=demo") + pieces.CurrentMidPart + QStringLiteral("demo"));
        cc::calendar::EnsureYearTable(*mainZota, year);
        cc::calendar::appendWeekRows(*mainZota, cc::calendar::yearTableName(year), rows);
        mainZota->close();
        cc::engine::Engine::instance().closeAll();
    }

    fake->setScripts({exchange(date)});
    startAgainstModule11();
    ASSERT_TRUE(listens(servicePorts()));
    cc::test::TestClient module(ports.masterCalendar, serverVersionTag(), QStringLiteral("demolink"),
                                server->working());
    module.send(cc::calendar::serverInventoryLogin(u"10.0.0.9", u"demolink", 4));
    ASSERT_TRUE(module.readText().startsWith(QStringLiteral("@ACCEPTED@")));
    module.send(QStringLiteral("@@GETCONNECTIONMAP@@"));
    std::optional<cc::calendar::CalendarBlock> block;
    for (int i = 0; i < 20 && !block; ++i) {
        const QString message = module.readText();
        ASSERT_FALSE(message.isEmpty());
        block = cc::calendar::readCalendarBlock(message);
        module.send(QStringLiteral("@@InfoCenterAccepted@@"));
    }
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(block->workingDate, date);
    const QString previousPeriod = QString::number(year) + QStringLiteral("%1").arg(date.month() - 1, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(block->previousPeriodWeeks[0].periodCode.left(6), previousPeriod)
        << qPrintable(block->previousPeriodWeeks[0].periodCode);
}

} // namespace fake_info_center_test
