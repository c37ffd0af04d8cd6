// The link tests of the calendar window against a loopback module: the three
// results, the request on the wire, a reply in pieces, a module of another
// version, a module that is not there, and the info-center's connection test.
#include "calendar/CalendarDbFixture.h"
#include "calendar/LinkTestPeer.h"

#include "calendar/editing/CalendarWindowTexts.h"
#include "calendar/link/LinkTest.h"
#include "calendar/link/LinkPorts.h"

#include "platform/settings/Settings.h"

#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QCoro/QCoroTimer>

#include <gtest/gtest.h>

namespace link_test_test {

using namespace cc::calendar;
using namespace cc::calendar::testing;
using namespace std::chrono_literals;
using Answer = LinkTestPeer::Answer;
namespace text = cc::calendar::windowtext;

namespace {

// Runs the link tests against a peer inside the same process and compares the words the user would
// see, not the inner result codes.
class LinkTestTest : public CalendarDbTest {
protected:
    // waitFor keeps the event loop running until the test coroutine ends, which lets the peer in
    // this process answer meanwhile. The short default of 400 ms keeps the silent cases quick.
    static QString moduleResult(quint16 port, const QString &password = QStringLiteral("pw4"),
                                std::chrono::milliseconds timeout = 400ms)
    {
        return linkTestResultText(
            QCoro::waitFor(testModuleLink(QStringLiteral("127.0.0.1"), port, password, timeout)));
    }

    // Lists the texts of the boxes shown so far, oldest first, so last() is the newest one.
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto &shown : boxes->messages())
            texts << shown.request.text;
        return texts;
    }
};

} // namespace

TEST_F(LinkTestTest, ModuleAnswersShowAsGoodWrongPasswordOrBad)
{
    struct Case {
        Answer answer;
        const char *shown;
    };
    // Only two answers get their own wording; silence and a refused version both show as bad. The
    // reply in two pieces must not be judged before its second part is there.
    const Case cases[] = {
        {Answer::Ok, text::kPingGood},
        {Answer::WrongPassword, text::kPingWrongPassword},
        {Answer::OkInTwoPieces, text::kPingGood},  // joined by its length header first
        {Answer::Silent, text::kPingBad},
        {Answer::RefuseVersion, text::kPingBad},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        LinkTestPeer peer(c.answer);
        EXPECT_EQ(moduleResult(peer.port()), QLatin1String(c.shown));
        // One request per test in every case: a bad result is not tried again.
        EXPECT_EQ(peer.requests().size(), 1);
    }
}

TEST_F(LinkTestTest, PasswordTravelsTrimmedInTheFieldAndBehindTheCommand)
{
    LinkTestPeer peer(Answer::ByPassword);
    peer.setLinkPassword(QStringLiteral("LinkFour"));
    EXPECT_EQ(moduleResult(peer.port(), QStringLiteral("  LinkFour ")), QLatin1String(text::kPingGood));
    // The trimmed password passes, while the same letters in another case do not, so the
    // comparison is exact.
    EXPECT_EQ(moduleResult(peer.port(), QStringLiteral("linkfour")), QLatin1String(text::kPingWrongPassword));
    ASSERT_EQ(peer.requests().size(), 2);
    EXPECT_EQ(peer.requests().front().text, QLatin1String("@@TESTTCPIP@@LinkFour"));
    // The field is 20 characters wide: the 8 of "LinkFour" and 12 blanks.
    EXPECT_EQ(peer.requests().front().passwordField, QStringLiteral("LinkFour").leftJustified(20, u' '));
}

TEST_F(LinkTestTest, SilenceAndAbsenceEndWithinTheTimeOut)
{
    QElapsedTimer clock;
    clock.start();
    // Nothing listens on this port, so the result is bad without any peer.
    EXPECT_EQ(moduleResult(LinkTestPeer::closedPort()), QLatin1String(text::kPingBad));
    LinkTestPeer silent(Answer::Silent);
    EXPECT_EQ(moduleResult(silent.port(), QStringLiteral("pw"), 300ms), QLatin1String(text::kPingBad));
    // At worst the two tests use up their limits of 400 and 300 ms, which leaves ample room below
    // 2000.
    EXPECT_LT(clock.elapsed(), 2000);
}

TEST_F(LinkTestTest, EachModuleIsTestedOnItsOwnPort)
{
    EXPECT_EQ(linkTestPort(0), 21780);
    EXPECT_EQ(linkTestPort(1), 21700);
    EXPECT_EQ(linkTestPort(4), 21740);  // this module's user-ID service
    EXPECT_EQ(linkTestPort(5), 21760);
    // Modules 5, 6 and 7 share one default port, yet each can be given its own, as Ports/Ping6
    // shows below.
    EXPECT_EQ(linkTestPort(6), 21760);
    EXPECT_EQ(linkTestPort(7), 21760);
    EXPECT_EQ(linkTestPort(11), 21880);
    // Modules run from 0 to 11; a number outside gives port 0 instead of reading past the table.
    EXPECT_EQ(linkTestPort(-1), 0);
    EXPECT_EQ(linkTestPort(12), 0);
    cc::settings::Settings::setValue(QStringLiteral("Ports/UserId"), 31740);
    // Module 4 takes its port from the user-ID setting, and a change is seen at once, with no
    // table to refill.
    EXPECT_EQ(linkTestPort(4), 31740);
    cc::settings::Settings::setValue(QStringLiteral("Ports/Ping6"), 31766);
    EXPECT_EQ(linkTestPort(6), 31766);
}

// The same peer serves three steps: no address, a refused version and a good answer. Earlier boxes
// stay in the list, so each step looks at the newest.
TEST_F(LinkTestTest, MapRowTestNeedsAnAddressAndReportsAnotherVersion)
{
    LinkTestPeer peer(Answer::RefuseVersion);
    cc::settings::Settings::setValue(QStringLiteral("Ports/Ping5"), peer.port());
    cc::settings::Settings::setValue(QStringLiteral("LinkTest/ModuleTimeoutMs"), 400);

    // An address of blanks counts as missing: the result is empty, a box asks for the address, and
    // no connection is opened.
    EXPECT_EQ(QCoro::waitFor(testModuleMapRow(5, {QStringLiteral("  "), QStringLiteral("pw"), {}})), QString());
    EXPECT_EQ(messageTexts(), QStringList{QLatin1String(text::kAddressBeforePing)});
    EXPECT_EQ(peer.connections(), 0);

    EXPECT_EQ(QCoro::waitFor(testModuleMapRow(5, {QStringLiteral("127.0.0.1"), QStringLiteral("pw"), {}})),
              QLatin1String(text::kPingBad));
    // The result alone says "bad"; the box adds the peer's reason.
    EXPECT_EQ(messageTexts().last(), QLatin1String("Wrong Version !"));

    peer.setAnswer(Answer::Ok);
    EXPECT_EQ(QCoro::waitFor(testModuleMapRow(5, {QStringLiteral("127.0.0.1"), QStringLiteral("pw"), {}})),
              QLatin1String(text::kPingGood));
}

TEST_F(LinkTestTest, InfoCenterTestConnectsToItsServiceAndSendsNothing)
{
    LinkTestPeer infoCenter(Answer::Ok);
    cc::settings::Settings::setValue(QStringLiteral("Ports/MasterCalendar"), infoCenter.port());
    // The port table is filled from the settings on call, so it must be refilled after each change
    // of Ports/MasterCalendar to take effect.
    cc::calendar::FillLinkPortTable();
    EXPECT_EQ(infoCenterServicePort(kCallsCycleModule), infoCenter.port());

    // The blanks around the address are removed before connecting.
    EXPECT_TRUE(QCoro::waitFor(testInfoCenterLink(QStringLiteral(" 127.0.0.1 "), kCallsCycleModule)));
    // Until the peer has seen the connection end: whatever came before is read by then.
    QDeadlineTimer deadline(5000);
    // The short sleeps run the event loop, so the peer can notice the end. Checking for requests
    // any earlier could pass merely because nothing had been read yet.
    while (infoCenter.endedConnections() < 1 && !deadline.hasExpired())
        QCoro::waitFor(QCoro::sleepFor(5ms));
    EXPECT_EQ(infoCenter.connections(), 1);
    EXPECT_EQ(infoCenter.endedConnections(), 1);
    EXPECT_TRUE(infoCenter.requests().isEmpty());

    // The second half points the same service at a port without a listener and expects false
    // within the shorter limit.
    cc::settings::Settings::setValue(QStringLiteral("Ports/MasterCalendar"), LinkTestPeer::closedPort());
    cc::settings::Settings::setValue(QStringLiteral("LinkTest/InfoCenterTimeoutMs"), 300);
    cc::calendar::FillLinkPortTable();
    EXPECT_FALSE(QCoro::waitFor(testInfoCenterLink(QStringLiteral("127.0.0.1"), kCallsCycleModule)));
    // The table outlives this test, so it is refilled from the defaults; otherwise later tests
    // would find the closed port in it.
    cc::settings::Settings::remove(QStringLiteral("Ports"));
    cc::calendar::FillLinkPortTable();
}

} // namespace link_test_test
