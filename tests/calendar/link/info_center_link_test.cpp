// The info-center link against a fake info-center: the frames it sends, how
// each way a log-in can end is reported, and that every wait ends in time.
#include "calendar/InfoCenterLinkFixture.h"

#include "calendar/CalendarWireTexts.h"

#include <QCoreApplication>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <functional>

namespace info_center_link_test {

using namespace cc::calendar;
using namespace cc::calendar::testing;
using cc::test::FakeInfoCenter;

namespace {

// Pads with blanks to the width and also cuts a longer text, so a field can't shift the ones after
// it.
QByteArray latin(const char *text, int width)
{
    return QByteArray(text).leftJustified(width, ' ', true);
}

} // namespace

TEST_F(InfoCenterLinkTest, TheLogInAndEveryFrameOfTheExchangeAreExact)
{
    // The link must send four frames here: the log-in, the request for the map and two
    // acknowledgements.
    fake->setScripts({standardExchange()});
    connect();
    ASSERT_EQ(result.outcome, LinkOutcome::CalendarArrived) << result.message.toStdString();

    const QList<QByteArray> frames = fake->frames();
    ASSERT_EQ(frames.size(), 4);
    const QByteArray tag = latin(versionTag().toLatin1().constData(), 20);
    const QByteArray password = latin("linkpw", 20);
    // The log-in text is 17 + 15 + 15 + 2 + 20 = 69 characters long, with address and password cut
    // to 15 each.
    const QByteArray login = "(SERVERINVENTORY)" + latin("127.0.0.1", 15) + latin("linkpw", 15) + "  " + latin("1", 20);
    ASSERT_EQ(login.size(), 69);
    // A frame opens with a length header of ten characters that counts what follows it: tag 20,
    // password 20 and log-in 69 give 109. The two frames after it carry 20 and 22 characters of
    // text, hence 60 and 62.
    EXPECT_EQ(frames[0], " 109      " + tag + password + login);
    EXPECT_EQ(frames[1], " 60       " + tag + password + "@@GETCONNECTIONMAP@@");
    // Each list is acknowledged once, however many items it holds.
    EXPECT_EQ(frames[2], " 62       " + tag + password + "@@InfoCenterAccepted@@");
    EXPECT_EQ(frames[3], frames[2]);
}

// Runs one log-in per table row and checks outcome, message, duration and the state left behind. A
// row with a lower time bound must wait for its limit; the others must end as soon as the peer's
// reply or close arrives.
TEST_F(InfoCenterLinkTest, EachEndOfALogInIsReportedInTime)
{
    const QString accepted = acceptedText(linkAcceptedPosition());
    // Listening on a port chosen by the system and closing again yields a number that nobody
    // listens on, so a connection to it is refused.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const quint16 closedPort = closed.serverPort();
    closed.close();

    struct Case {
        const char *name;
        // The script is built by a function because its frames come from the fake of that row,
        // which does not exist until the loop creates it.
        std::function<FakeInfoCenter::Script(FakeInfoCenter &)> script;
        int loginMs;
        double exchangeSeconds;
        LinkOutcome outcome;
        QString message;
        qint64 atLeastMs;  // the time limit, less the 5 % a coarse timer may fire early
        qint64 withinMs;
    };
    // The limits of 400 ms and 0.4 s may fire from 380 ms on, so a lower bound of 360 leaves some
    // room. A reply in another version does not end the wait, whereas a peer's own refusal does.
    // In the last row "SE!" is what remains of "WAIT-PLEASE!" without its first nine characters,
    // the part a refusal's message leaves out.
    const std::vector<Case> cases{
        {"refusal", [](FakeInfoCenter &f) { return f.answer(wire::kIdentityRefused.toString()); }, 3000, 3,
         LinkOutcome::Refused, QStringLiteral("Check your Computer-Identity or TCP/IP or Password !"), 0, 1500},
        {"silence", [](FakeInfoCenter &) { return FakeInfoCenter::silence(); }, 400, 3, LinkOutcome::NoAnswer,
         QStringLiteral("No answer from the info-center."), 360, 1500},
        {"reply in another version",
         [accepted](FakeInfoCenter &f) { return f.answer(accepted, QStringLiteral("ZUK0.9.1")); }, 400, 3,
         LinkOutcome::WrongVersion, QStringLiteral("The info-center answered in another version."), 360, 1500},
        {"peer refuses the version",
         [](FakeInfoCenter &) { return FakeInfoCenter::peerRefusal(QStringLiteral("Wrong Version !")); }, 3000, 3,
         LinkOutcome::WrongVersion, QStringLiteral("Wrong Version !"), 0, 1500},
        {"peer refuses the password",
         [](FakeInfoCenter &) { return FakeInfoCenter::peerRefusal(QStringLiteral("Invalid Password !")); }, 3000,
         3, LinkOutcome::NoAnswer, QStringLiteral("Invalid Password !"), 0, 1500},
        {"silence after @ACCEPTED@",
         [accepted](FakeInfoCenter &f) {
             // The second read takes the link's next request, so the silence falls into the
             // exchange and is measured by its limit, not by that of the log-in.
             return FakeInfoCenter::Script{FakeInfoCenter::read(), f.reply(accepted), FakeInfoCenter::read(),
                                           FakeInfoCenter::holdOpen()};
         },
         3000, 0.4, LinkOutcome::NoAnswer, QStringLiteral("The info-center did not send the calendar."), 360, 2000},
        {"closed after @ACCEPTED@",
         [accepted](FakeInfoCenter &f) {
             // The same steps, but the closed connection ends the wait at once, although the limit
             // is 3 s.
             return FakeInfoCenter::Script{FakeInfoCenter::read(), f.reply(accepted), FakeInfoCenter::read(),
                                           FakeInfoCenter::close()};
         },
         3000, 3, LinkOutcome::NoAnswer, QStringLiteral("The info-center did not send the calendar."), 0, 1500},
        {"a wait request with more after it is a refusal",
         [](FakeInfoCenter &f) { return f.answer(QStringLiteral("WAIT-PLEASE!")); }, 3000, 3,
         LinkOutcome::Refused, QStringLiteral("SE!"), 0, 1500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new fake per row starts with no frames and no connections, but it listens on another
        // port, so the setting must follow before connect().
        fake = std::make_unique<FakeInfoCenter>(versionTag());
        cc::settings::Settings::setValue(QStringLiteral("InfoCenter/Port"), fake->port());
        fake->setScripts({c.script(*fake)});
        setLinkLimits(c.loginMs, c.exchangeSeconds);
        resetCalendarState();
        boxes->clear();
        // Set beforehand so that the check below shows each failed log-in clearing it.
        cc::calendar::calendarState().infoCenterLoginPending = true;

        const qint64 took = connect();
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.message, c.message);
        EXPECT_GE(took, c.atLeastMs);
        EXPECT_LT(took, c.withinMs);
        EXPECT_EQ(infoCenterLinkStatus().linkState, kLinkFailed);
        // Of the failures, a refusal alone sets this flag; silence, a wrong version and a lost
        // connection leave it false.
        EXPECT_EQ(infoCenterLinkStatus().infoCenterRefused, c.outcome == LinkOutcome::Refused);
        EXPECT_FALSE(cc::calendar::calendarState().infoCenterLoginPending);
        EXPECT_EQ(calendarState().values.position.localPeriodWeek, 0);
    }

    // A connection that is refused ends at once, long before the log-in's 8 s.
    cc::settings::Settings::setValue(QStringLiteral("InfoCenter/Port"), closedPort);
    // With the row's short limit removed, the default applies, and ending under a second can't be
    // the work of the time limit.
    cc::settings::Settings::remove(QStringLiteral("InfoCenter/LoginMilliseconds"));
    boxes->clear();
    const qint64 took = connect();
    EXPECT_EQ(result.outcome, LinkOutcome::ConnectFailed);
    EXPECT_LT(took, 1000);
    EXPECT_TRUE(result.message.endsWith(QLatin1String(" (127.0.0.1)"))) << result.message.toStdString();
    ASSERT_EQ(boxes->messages().size(), 1);
    // The user sees the same text the result carries, and sees it once.
    EXPECT_EQ(boxes->messages()[0].request.text, result.message);
    EXPECT_EQ(infoCenterLinkStatus().linkState, kLinkFailed);
}

TEST_F(InfoCenterLinkTest, ARefusalShowsItsWarningAndLeavesNoCalendarPosition)
{
    fake->setScripts({fake->answer(wire::kNoLocalCalendar.toString())});
    // An old position and name are put in place first, since a refusal has to erase them, not
    // merely leave them unset.
    calendarState().values.position = linkAcceptedPosition().position;
    calendarState().setup.values.locationName = QStringLiteral("Old Name");
    connect();

    EXPECT_EQ(result.outcome, LinkOutcome::Refused);
    ASSERT_EQ(boxes->messages().size(), 1);
    const cc::ui::MessageBoxRequest &box = boxes->messages()[0].request;
    EXPECT_EQ(box.text, QStringLiteral("Please inform Your INFO-CENTER to Setup your Local Calender !"));
    EXPECT_EQ(box.title, QStringLiteral("Network Control by Vantrel Corporation"));
    EXPECT_EQ(box.icon, cc::ui::Icon::Exclamation);
    // The position becomes the explicit "no calendar" value for kProgramDateBefore, not a
    // half-cleared old one.
    EXPECT_EQ(calendarState().values.position, CalendarPosition::noCalendar(kProgramDateBefore));
    EXPECT_TRUE(calendarState().setup.values.locationName.isEmpty());
    EXPECT_TRUE(infoCenterLinkStatus().infoCenterRefused);
}

// The link sends its objection back and goes on waiting until the log-in limit of 400 ms; only
// then does it report the wrong version.
TEST_F(InfoCenterLinkTest, AReplyInAnotherVersionIsAnsweredWrongVersionAndIgnored)
{
    setLinkLimits(400, 3);
    fake->setScripts({fake->answer(acceptedText(linkAcceptedPosition()), QStringLiteral("zuk0.9.1"))});
    connect();
    EXPECT_EQ(result.outcome, LinkOutcome::WrongVersion);
    // The log-in is frame 0 and the objection frame 1. It may reach the fake after connect() has
    // returned, so the test waits for it.
    ASSERT_TRUE(fake->waitForFrames(2));
    // This frame has no tag and no password, so its header counts the 15 characters of the text
    // alone.
    EXPECT_EQ(fake->frames()[1], QByteArray(" 15       Wrong Version !"));
    // The position it carried was not taken.
    EXPECT_EQ(calendarState().values.position.internationalWeek, 0);
}

TEST_F(InfoCenterLinkTest, AVersionTagDifferingOnlyInCaseAndBlanksIsAccepted)
{
    // The fake answers with the program's tag in small letters.
    fake = std::make_unique<FakeInfoCenter>(versionTag().trimmed().toLower());
    cc::settings::Settings::setValue(QStringLiteral("InfoCenter/Port"), fake->port());
    fake->setScripts({fake->calendarExchange(linkAcceptedPosition(), linkModuleMap(), {}, linkCalendarBlock())});
    connect();
    EXPECT_EQ(result.outcome, LinkOutcome::CalendarArrived) << result.message.toStdString();
}

TEST_F(InfoCenterLinkTest, WaitPleaseStartsTheLogInOver)
{
    // Scripts are used up one per connection: the first asks to wait, the second runs the full
    // exchange, which shows that the link connects anew.
    fake->setScripts({fake->answer(wire::kWaitPlease.toString()), standardExchange()});
    connect();
    EXPECT_EQ(result.outcome, LinkOutcome::CalendarArrived) << result.message.toStdString();
    EXPECT_EQ(fake->connections(), 2);
    EXPECT_EQ(infoCenterLinkStatus().linkState, kLinkCalendarReceived);
}

TEST_F(InfoCenterLinkTest, AnInfoCenterThatOnlyAsksToWaitIsGivenUp)
{
    fake->setScripts({fake->answer(wire::kWaitPlease.toString())});
    connect();
    EXPECT_EQ(result.outcome, LinkOutcome::NoAnswer);
    // The first log-in plus the allowed restarts; without this cap the link would log in again for
    // ever.
    EXPECT_EQ(fake->connections(), kMaxWaitPleaseRestarts + 1);
}

// Starts a log-in that gets no answer, then a second one that succeeds, and checks that the first
// one's late end does not overwrite the state of the second.
TEST_F(InfoCenterLinkTest, ANewLogInTakesOverFromOneInProgress)
{
    setLinkLimits(600, 3);
    fake->setScripts({FakeInfoCenter::silence(), standardExchange()});
    // The task runs as soon as it is created, up to its first wait, so the first log-in is under
    // way without being awaited.
    QCoro::Task<LinkResult> first = ConnectToInfoCenter();
    QElapsedTimer clock;
    clock.start();
    // Events are processed until the log-in frame has arrived, so the second log-in really meets
    // one in progress. The 3 s bound keeps a failure from hanging the test.
    while (fake->frames().isEmpty() && clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(fake->frames().size(), 1);
    connect();
    EXPECT_EQ(result.outcome, LinkOutcome::CalendarArrived) << result.message.toStdString();
    // The first task is still awaited, so its ending code has run before the state is checked.
    const LinkResult firstResult = QCoro::waitFor(std::move(first));
    EXPECT_EQ(firstResult.outcome, LinkOutcome::NoAnswer);
    // The earlier log-in's end changed nothing.
    EXPECT_EQ(infoCenterLinkStatus().linkState, kLinkCalendarReceived);
    // Week 3 comes from the second exchange; a failed end written afterwards would have cleared
    // it.
    EXPECT_EQ(calendarState().values.position.localPeriodWeek, 3);
}

} // namespace info_center_link_test
