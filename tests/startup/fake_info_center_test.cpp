// The real server against a fake info-center: the full calendar exchange
// opens the three services; a refusal, silence or another version tag leaves
// them closed while the server runs on, and once the info-center answers
// again the server's own Refresh ([Unattended] RefreshSeconds) opens them.
#include "RunningServer.h"

#include "calendar/CalendarPosition.h"
#include "calendar/LoginVerdict.h"
#include "startup/UnattendedCalendar.h"
#include "support/FakeInfoCenter.h"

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
                  + "\nLoginMilliseconds=1000\n[Net]\nGiveUpSeconds=3\n",
              QStringLiteral("demolink"));
    }

    // Today's week in a standard calendar, with a module map that gives the
    // transaction service module 1's password and the others module 4's.
    FakeInfoCenter::Script exchange() const
    {
        const QDate today = QDate::currentDate();
        cc::calendar::YearCalendars calendars;
        for (int year = today.year() - 1; year <= today.year() + 1; ++year)
            calendars.add(cc::calendar::YearCalendar(year, cc::startup::standardYearCalendar(year)));
        const cc::calendar::PositionResult found = cc::calendar::findCalenderPosition(calendars, today, {});
        cc::calendar::AcceptedPosition accepted;
        accepted.position = found.values.position;
        accepted.locationName = QStringLiteral("FAKE CENTER");
        accepted.workingDate = today;
        accepted.timeOfDay = QTime::currentTime();
        std::vector<cc::calendar::ConnectionMapRow> map = cc::calendar::newConnectionMapRows();
        map[1] = {QStringLiteral("10.0.0.1"), kTransactionPassword, 1};
        map[4] = {QStringLiteral("10.0.0.4"), QStringLiteral("demolink"), 4};
        return fake->calendarExchange(accepted, map, {{QStringLiteral("WS01"), QStringLiteral("new1")}},
                                      cc::calendar::CalendarBlock::of(today, found.values, 0));
    }

    std::unique_ptr<FakeInfoCenter> fake;
};

} // namespace

TEST_F(AgainstFakeInfoCenter, TheFullCalendarExchangeOpensTheThreeServices)
{
    fake->setScripts({exchange()});
    startAgainstFake();
    ASSERT_TRUE(listenWithin(servicePorts(), 8000));
    EXPECT_TRUE(portTakesConnections(ports.masterCalendar));

    const QString station = QStringLiteral("WS01").leftJustified(15) + QStringLiteral("new1").leftJustified(15) + "  ";
    EXPECT_EQ(answer(ports.transaction, kTransactionPassword, station + QStringLiteral("@@TEST@@")),
              QStringLiteral("@@OK@@"));
    EXPECT_EQ(answer(ports.userId, QStringLiteral("demolink"), QStringLiteral("@@TESTTCPIP@@demolink")),
              QStringLiteral("@@OK@@"));
    EXPECT_EQ(answer(ports.clientModule, QStringLiteral("demolink"), QStringLiteral("@@GetAllDivisions@@")),
              QStringLiteral("@@ERRORGetAllDivisions@@Not available."));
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
    ASSERT_TRUE(server->waitForError(logLine(), 8000));
    EXPECT_TRUE(noneListens(servicePorts()));
    EXPECT_TRUE(server->running());

    // The info-center is back: the next Refresh logs in and opens the services.
    fake->setScripts({exchange()});
    EXPECT_TRUE(listenWithin(servicePorts(), 6000));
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
