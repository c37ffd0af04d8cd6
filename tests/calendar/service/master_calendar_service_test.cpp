// A module played against the master calendar service on its calendar port.
#include "calendar/CalendarDbFixture.h"
#include "calendar/MasterCalendarTable.h"
#include "calendar/CalendarServiceThread.h"

#include "calendar/link/CalendarBlock.h"
#include "calendar/CalendarWireTexts.h"
#include "calendar/link/LinkReplies.h"
#include "calendar/service/LoginRequest.h"
#include "calendar/service/PositionReply.h"

#include "db/ComputerSetupTable.h"
#include "db/DatabaseFiles.h"
#include "net/Frame.h"
#include "support/TestClient.h"
#include "support/AwaitTask.h"

#include <QTcpServer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace master_calendar_service_test {

using namespace cc::calendar;
using namespace cc::calendar::testing;
using cc::test::TestClient;

namespace {

// The literal day numbers and dates expected in the replies below belong to this date and the
// fixture's calendar years, so they have to change with it.
const QDate kWorkingDate(2012, 5, 16);
const QString kAck = wire::kInfoCenterAccepted.toString();

// Plays the module's side over a real connection. Each test fills the database, creates the
// service, and then talks to it through clients whose frames carry a version tag and a password.
class MasterCalendarServiceTest : public CalendarDbTest {
protected:
    void SetUp() override
    {
        // This override replaces the base version, so the base set-up has to be called here,
        // before the working date is set.
        CalendarDbTest::SetUp();
        workOn(kWorkingDate);
    }

    // The password is fixed when the client is made and goes with its frames. It is not the link
    // password, which is part of the log-in text, so a test can get either one wrong by itself.
    std::unique_ptr<TestClient> module(quint16 port, const QString &password = QStringLiteral("calpw")) const
    {
        return std::make_unique<TestClient>(port, cc::net::makeVersionTag(cc::db::dataSuffix()), password);
    }

    // The info-center link's own log-in: module 4 with its link password.
    static QString linkLogin() { return serverInventoryLogin(u"10.0.0.4", u"link4", kCallsCycleModule); }

    // Logs in and returns the reply's text.
    static QString logIn(TestClient &client, const QString &login)
    {
        client.send(login);
        return client.readText();
    }

    // The map request of a logged-in module, acknowledged step by step; the
    // texts of the three messages. Each message comes only after the one before
    // was acknowledged.
    static QStringList fetchMap(TestClient &client)
    {
        QStringList texts;
        client.send(wire::kGetConnectionMap.toString());
        for (int i = 0; i < 3; ++i) {
            const std::optional<cc::test::WireReply> reply = client.read();
            // A missing reply ends the exchange early and leaves a short list. Callers check for
            // three texts before they index into it.
            if (!reply)
                break;
            texts << reply->text;
            // Only the two lists are acknowledged. The block is the last message and the service
            // expects no answer to it.
            if (i < 2) {
                // Waiting 200 ms in silence shows that the service really holds the next message
                // back. Without this pause, messages sent all at once would still be read in the
                // right order and pass.
                EXPECT_TRUE(client.quietFor(200)) << "message " << i + 2 << " came before the acknowledgement";
                client.send(kAck);
            }
        }
        return texts;
    }
};

} // namespace

TEST_F(MasterCalendarServiceTest, AnAcceptedLogInGetsThePositionOfTheWorkingDate)
{
    addInstallation();
    CalendarServiceThread server;
    ASSERT_EQ(server.start(), MasterCalendarStart::Listening);
    const auto client = module(server.port());

    const QString reply = logIn(*client, linkLogin());
    ASSERT_EQ(reply.size(), 130) << reply.toStdString();
    // Only the first 80 of the 130 characters can be compared literally, since the rest depends on
    // the time at which the reply was made.
    EXPECT_EQ(reply.left(80), QStringLiteral("@ACCEPTED@41043      41049       0020520North Depot         41045               "));
    // The time of day of the service's program clock, as a fraction of a day.
    EXPECT_TRUE(reply.mid(80).startsWith(QLatin1Char('.')));
    const std::optional<AcceptedPosition> read = readAcceptedText(reply);
    ASSERT_TRUE(read);
    // Seconds apart on the clock's face: a reply just before midnight read
    // just after it is 2 s apart, not a day.
    const int apart = std::abs(read->timeOfDay.secsTo(cc::os::ProgramClock::time()));
    // With 23:59:59 in the reply and 00:00:01 on the clock, apart is 86398 and 86400 - 86398 gives
    // 2, which is within the limit of 5 seconds.
    EXPECT_LE(std::min(apart, 86400 - apart), 5);

    // The same position for a registered work-station.
    const QString station = getCalenderInfoLogin(u"WS01", u"ws1pw", kIdentityModeWorkStation, u"link5", 5);
    // A second log-in on the same connection is judged afresh. Again only 80 characters are
    // compared, because the time may have moved on between the replies.
    EXPECT_EQ(logIn(*client, station).left(80), reply.left(80));
}

TEST_F(MasterCalendarServiceTest, TheMapComesListByListAfterEachAcknowledgement)
{
    addInstallation();
    CalendarServiceThread server;
    const auto client = module(server.port());
    ASSERT_TRUE(logIn(*client, linkLogin()).startsWith(wire::kAccepted));

    const QStringList texts = fetchMap(*client);
    ASSERT_EQ(texts.size(), 3);
    ASSERT_EQ(texts[0].size(), 12 * 61);
    const std::vector<CalendarAnswer> map = readCalendarAnswers(texts[0]);
    ASSERT_EQ(map.size(), 12u);
    // Row k of the stored map must arrive as item k, as the item itself does not say which module
    // it describes.
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(std::get<ModuleMapItem>(map[k]), (ModuleMapItem{QStringLiteral("10.0.0.%1").arg(k), QStringLiteral("link%1").arg(k)}));

    EXPECT_EQ(texts[1], QStringLiteral("(SERVERMASTER)@@COMPUTERREGISTRATION@@WS01           ws1pw          "
                                       "(SERVERMASTER)@@COMPUTERREGISTRATION@@WS02           ws2pw          "));

    ASSERT_EQ(texts[2].size(), 734);
    const std::optional<CalendarBlock> block = readCalendarBlock(texts[2]);
    ASSERT_TRUE(block);
    // The expected block is worked out directly from the fixture years, so what came over the wire
    // is compared with the position search itself.
    const PositionResult expected = findCalenderPosition(fixtureYears(), kWorkingDate, {});
    EXPECT_EQ(*block, CalendarBlock::of(kWorkingDate, expected.values, 0));
    // Reading the block back would not reveal an error shared by writer and reader, so two fields
    // are also checked at their raw places. The day number keeps a leading blank inside its field
    // of 20 characters.
    EXPECT_EQ(texts[2].mid(34, 20), QStringLiteral(" 41045").leftJustified(20));
    EXPECT_EQ(texts[2].mid(134, 20), QStringLiteral("20120501").leftJustified(20));
    EXPECT_EQ(block->nextClosingDate, QDate(2012, 6, 3));
    EXPECT_TRUE(client->quietFor(200));  // the block is the last message
}

TEST_F(MasterCalendarServiceTest, AnEmptyWorkStationListIsAnEmptyMessageAndTheBlockFollowsIt)
{
    // The installation is put together by hand here, leaving out the registrations. The link's
    // log-in still succeeds, because mode 0 looks only at the module map.
    addSetupRow();
    addModuleMap();
    addFixtureYears();
    CalendarServiceThread server;
    const auto client = module(server.port());
    ASSERT_TRUE(logIn(*client, linkLogin()).startsWith(wire::kAccepted));

    const QStringList texts = fetchMap(*client);
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0].size(), 732);
    // The message did arrive, with an empty text: had it been missing, fetchMap would have stopped
    // after the first list and the count above would be 1.
    EXPECT_TRUE(texts[1].isEmpty());
    EXPECT_TRUE(needsAcknowledgement(readCalendarAnswers(texts[1])));
    EXPECT_TRUE(readCalendarBlock(texts[2]).has_value());
}

TEST_F(MasterCalendarServiceTest, RefusedLogInsGetTheirExactRefusals)
{
    addInstallation();
    // This station and module 9 below both have an empty password. They are refused with different
    // texts: a found station gets the password refusal, a module the identity refusal.
    addRegistrations({{QStringLiteral("WS09"), QString()}});
    storeModuleMapItem(mainZota(), 9, u"10.0.0.9", u"");
    CalendarServiceThread server;
    const auto client = module(server.port());
    const QString identity = wire::kIdentityRefused.toString();
    const QString password = wire::kComputerPasswordRefused.toString();

    // In the rows with two faults to tell apart, the rest of the log-in is valid. For example,
    // WS01 with "ws1pw" is a good identity, but "link5" is not the link password of module 6, so
    // the claim alone refuses it.
    const struct { const char *what; QString login; QString reply; } cases[] = {
        {"wrong link password", serverInventoryLogin(u"10.0.0.4", u"link5", 4), identity},
        {"module beyond the map", serverInventoryLogin(u"10.0.0.4", u"link4", 12), identity},
        {"empty link password", serverInventoryLogin(u"10.0.0.9", u"", 9), identity},
        {"identity mode 2", serverInventoryLogin(u"WS01", u"ws1pw", 4, 2), identity},
        {"unregistered station", serverInventoryLogin(u"WS07", u"ws1pw", 4, 1), identity},
        {"station with an empty password", serverInventoryLogin(u"WS09", u"", 4, 1), password},
        {"station, wrong password", serverInventoryLogin(u"WS01", u"ws2pw", 4, 1), password},
        {"station, wrong password, other log-in",
         getCalenderInfoLogin(u"WS01", u"ws2pw", kIdentityModeWorkStation, u"link5", 5), password},
        {"claimed link password of another module",
         getCalenderInfoLogin(u"WS01", u"ws1pw", kIdentityModeWorkStation, u"link5", 6), identity},
        {"map request in lower case", QStringLiteral("@@getconnectionmap@@"), identity},
    };
    // All cases share one connection, which also shows that a refused log-in does not close it.
    for (const auto &c : cases)
        EXPECT_EQ(logIn(*client, c.login), c.reply) << c.what;

    // A wrong password field is refused before any text is read.
    const auto stranger = module(server.port(), QStringLiteral("notcalpw"));
    EXPECT_EQ(logIn(*stranger, linkLogin()), cc::net::kInvalidPassword);
    // Texts that are no request get no reply.
    client->send(QStringLiteral("HELLO"));
    // Silence is the expected result here, so the test has to wait for a while and cannot simply
    // read a reply.
    EXPECT_TRUE(client->quietFor(200));
}

TEST_F(MasterCalendarServiceTest, TheMapGoesOnlyToAConnectionWhoseLogInWasAccepted)
{
    addInstallation();
    CalendarServiceThread server;
    const auto client = module(server.port());
    // No log-in has been made yet. The map request is answered with the identity refusal and the
    // connection stays usable, as the accepted log-in after it shows.
    client->send(wire::kGetConnectionMap.toString());
    EXPECT_EQ(client->readText(), wire::kIdentityRefused.toString());

    ASSERT_TRUE(logIn(*client, linkLogin()).startsWith(wire::kAccepted));
    // A refused log-in on the same connection takes the acceptance back.
    ASSERT_EQ(logIn(*client, serverInventoryLogin(u"10.0.0.4", u"wrong", 4)), wire::kIdentityRefused.toString());
    // The acceptance follows the latest log-in. An earlier success must not keep the map open
    // after a later refusal.
    client->send(wire::kGetConnectionMap.toString());
    EXPECT_EQ(client->readText(), wire::kIdentityRefused.toString());

    // Another connection's acceptance does not count here.
    const auto accepted = module(server.port());
    ASSERT_TRUE(logIn(*accepted, linkLogin()).startsWith(wire::kAccepted));
    // The accepted client is still alive at this point, so an acceptance kept for the whole
    // service and not for each connection would be noticed here.
    const auto fresh = module(server.port());
    fresh->send(wire::kGetConnectionMap.toString());
    EXPECT_EQ(fresh->readText(), wire::kIdentityRefused.toString());
}

TEST_F(MasterCalendarServiceTest, AWorkingDateOutsideTheCalendarIsRefused)
{
    addInstallation();
    // Replaces the date from SetUp with one that the fixture years do not cover, before the
    // service is created.
    workOn(QDate(2016, 3, 3));
    CalendarServiceThread server;
    const auto client = module(server.port());
    // The identity is correct, yet no position can be given. Such a log-in does not count as
    // accepted, which the refused map request below confirms.
    EXPECT_EQ(logIn(*client, linkLogin()), wire::kNoLocalCalendar.toString());
    client->send(wire::kGetConnectionMap.toString());
    EXPECT_EQ(client->readText(), wire::kIdentityRefused.toString());
}

TEST_F(MasterCalendarServiceTest, WithoutASetUpRowNobodyIsLetIn)
{
    mainZota();
    // The table exists but has no row. That is enough for the service to listen, unlike a missing
    // table, which ends the start-up; but there is no password that a client could match.
    cc::db::CreateComputerSetupTable();
    addModuleMap();
    addFixtureYears();
    CalendarServiceThread server;
    ASSERT_EQ(server.start(), MasterCalendarStart::Listening);
    // The empty password is among them because a missing set-up row must not be read as an empty
    // password that matches. Each try needs its own client, since the password is fixed when the
    // client is made.
    for (const char *password : {"kdw", "", "calpw"}) {
        const auto client = module(server.port(), QLatin1String(password));
        EXPECT_EQ(logIn(*client, linkLogin()), cc::net::kInvalidPassword) << password;
    }
}

TEST_F(MasterCalendarServiceTest, AModuleThatNeverAcknowledgesDelaysNoOtherAndIsGivenUp)
{
    addInstallation();
    // Shortens the wait for an acknowledgement to 2 seconds and is set before the service is
    // created. The pauses below have to fit into that time.
    cc::settings::Settings::setValue(QStringLiteral("Net/GiveUpSeconds"), 2);
    CalendarServiceThread server;
    const auto silent = module(server.port());
    const auto other = module(server.port());
    ASSERT_TRUE(logIn(*silent, linkLogin()).startsWith(wire::kAccepted));
    ASSERT_TRUE(logIn(*other, linkLogin()).startsWith(wire::kAccepted));

    silent->send(wire::kGetConnectionMap.toString());
    // Reading the first list proves that the service has reached its wait for this client. From
    // here on it is held up by the missing acknowledgement.
    ASSERT_EQ(silent->readText().size(), 732);  // and never acknowledged

    // fetchMap spends about 400 ms in its two quiet checks, so the other module finishes while the
    // silent one is still being waited for.
    const QStringList texts = fetchMap(*other);
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[2].size(), 734);
    // The other's acknowledgements did not release the silent one.
    EXPECT_TRUE(silent->quietFor(300));
    // Its wait is bounded: the connection is given up and nothing more is sent.
    EXPECT_TRUE(silent->waitForClosed(5000));
    cc::settings::Settings::remove(QStringLiteral("Net/GiveUpSeconds"));
}

TEST_F(MasterCalendarServiceTest, StartUpTakesThePortOfTheSettingsOrReportsItTaken)
{
    addInstallation();
    QTcpServer holder;
    // Port 0 lets the system pick a free port. The settings then name exactly this port, which
    // makes the clash certain without relying on a fixed number.
    ASSERT_TRUE(holder.listen(QHostAddress::Any, 0));
    cc::settings::Settings::setValue(QStringLiteral("Ports/MasterCalendar"), holder.serverPort());
    EXPECT_EQ(cc::test::awaitTask(startMasterCalendarService(cc::calendar::testing::masterCalendarTable())), MasterCalendarStart::PortTaken);
    // Stops the test here if no message box was shown, as back() must not be called on an empty
    // list.
    ASSERT_FALSE(boxes->messages().isEmpty());
    EXPECT_EQ(boxes->messages().back().request.text, QLatin1String(kPortTakenText));

    // The number has to be taken before close(), because a QTcpServer that no longer listens
    // reports port 0.
    const quint16 port = holder.serverPort();
    holder.close();
    EXPECT_EQ(cc::test::awaitTask(startMasterCalendarService(cc::calendar::testing::masterCalendarTable())), MasterCalendarStart::Listening);
    ASSERT_TRUE(masterCalendarService());
    EXPECT_EQ(masterCalendarService()->port(), port);
    // A successful start also fills the shared calendar state: the working date, the position
    // found for it and the link tables from the stored map.
    EXPECT_EQ(calendarState().workingDate, kWorkingDate);
    EXPECT_EQ(calendarState().values.position.localPeriodMonth, 5);
    EXPECT_TRUE(calendarState().links.linkPasswordMatches(4, u"link4"));

    // The close-all step and the restart of the listeners keep the port.
    masterCalendarService()->service().stopListening();
    EXPECT_TRUE(masterCalendarService()->listenAgain());
    EXPECT_EQ(masterCalendarService()->port(), port);
    cc::settings::Settings::remove(QStringLiteral("Ports/MasterCalendar"));
}

TEST_F(MasterCalendarServiceTest, StartUpEndsWhenTheSetUpTableCannotBeRead)
{
    // The database is there but the set-up table is not. Start-up stops before a service exists,
    // so masterCalendarService() gives null and callers have to check it.
    mainZota();
    EXPECT_EQ(cc::test::awaitTask(startMasterCalendarService(cc::calendar::testing::masterCalendarTable(), 0, QHostAddress::LocalHost)),
              MasterCalendarStart::SetupUnreadable);
    EXPECT_EQ(masterCalendarService(), nullptr);
}

TEST_F(MasterCalendarServiceTest, TheOwnInfoCenterHoldsTheProgramDateOnTheWorkingDate)
{
    CalendarState &state = calendarState();
    // The state holds the 16th while workOn below moves the program clock to the 17th. The
    // difference shows whether holdWorkingDate set the clock back.
    state.workingDate = QDate(2012, 5, 16);
    cc::db::computerSetup().ModuleOfInfoCenter = kCallsCycleModule;
    cc::db::computerSetup().MasterCalenderTCPIP = QStringLiteral("INFOCENTER");
    workOn(QDate(2012, 5, 17));

    // The row's place in the list gives the module number, so four blank rows come before module
    // 4. Tables built this way leave the entry's present mark unset, and the clock is therefore
    // left alone.
    state.links = LinkTables::fromConnectionMap({{}, {}, {}, {}, {QStringLiteral("INFOCENTER"), QStringLiteral("p"), 4}});
    MasterCalendarService::holdWorkingDate();  // the module map has not been stored by the link yet
    EXPECT_EQ(cc::os::ProgramClock::today(), QDate(2012, 5, 17));

    // Same address and password as before, but storeItem also sets the present mark. That alone
    // makes the next call set the clock from the 17th back to the 16th.
    state.links.storeItem(kCallsCycleModule, u"INFOCENTER", u"p");
    MasterCalendarService::holdWorkingDate();
    EXPECT_EQ(cc::os::ProgramClock::today(), QDate(2012, 5, 16));

    // The link entry still names INFOCENTER, so the set-up and the entry for module 4 no longer
    // agree and the clock stays on the 18th.
    cc::db::computerSetup().MasterCalenderTCPIP = QStringLiteral("OTHERHOST");
    workOn(QDate(2012, 5, 18));
    MasterCalendarService::holdWorkingDate();  // another computer is the info-center
    EXPECT_EQ(cc::os::ProgramClock::today(), QDate(2012, 5, 18));
}

} // namespace master_calendar_service_test
