// The status row: counts of each service's connections with their colour, the
// received-message counter and its wrap.
#include "startup/StatusRow.h"

#include "MainWindowFixture.h"

#include "platform/text/Regional.h"
#include "startup/StartValues.h"

namespace status_row_test {

using namespace cc::startup;
using namespace cc::startup::test;

namespace {

using StatusRowTest = MainWindowFixture;

} // namespace

// The highest count shown is 999999999; the message after it starts again at 0, not at 1.
TEST(StatusRowCounter, WrapsAfterNineHundredNinetyNineMillion)
{
    EXPECT_EQ(nextReceivedCount(0), 1);
    EXPECT_EQ(nextReceivedCount(999999998), 999999999);
    EXPECT_EQ(nextReceivedCount(999999999), 0);
}

TEST_F(StatusRowTest, PanelsFollowTheServicesAndTheArrivals)
{
    StatusRow &row = logic->statusRow();
    const QStringList design{QStringLiteral("DS Connection"), QStringLiteral("0"), QStringLiteral("TN Connection"),
                             QStringLiteral("0"), QStringLiteral("TR Connection"), QStringLiteral("0"),
                             QStringLiteral("CC Accessed"), QStringLiteral("0"),
                             QStringLiteral("Info-Center Connection"), QStringLiteral("0")};
    // Captions come in pairs: an even index holds a label and the odd index after it holds that
    // label's count.
    for (int i = 0; i < kStatusPanels; ++i)
        EXPECT_EQ(row.panel(i).caption, design[i]) << i;

    ASSERT_EQ(load(), LoadEnd::Listening);
    // Set one short of the highest count, so that the first message below reaches it and the
    // second wraps.
    startValues().receivedMessageCounter = 999999998;
    cc::net::ClientLink client(cc::net::FrameCodec(cc::net::makeVersionTag(cc::db::dataSuffix())), kLink4);
    ASSERT_TRUE(QCoro::waitFor(client.connectTo(QStringLiteral("127.0.0.1"), ports.userId, std::chrono::milliseconds(2000))));
    // The service reports the connection through the event loop, so the test waits for it. A count
    // written by an event has a leading blank, which tells it from the initial "0".
    ASSERT_TRUE(waitUntil([&] { return row.panel(3).caption == QStringLiteral(" 1"); }, 2000));
    EXPECT_TRUE(row.panel(3).highlighted);
    EXPECT_EQ(row.panel(1).caption, QStringLiteral("0"));  // the client-module service had no event yet

    QCoro::waitFor(client.send(QStringLiteral("@@TESTTCPIP@@link4")));
    // Waiting for the reply makes sure the server has handled the message before the counter is
    // read.
    QCoro::waitFor(client.nextReply(std::chrono::milliseconds(2000)));
    // Compared through countText, since the way a large number is written may depend on the
    // regional settings.
    EXPECT_EQ(row.panel(kCounterPanel).caption, cc::text::countText(999999999));

    QCoro::waitFor(client.send(QStringLiteral("@@TESTTCPIP@@link4")));
    QCoro::waitFor(client.nextReply(std::chrono::milliseconds(2000)));
    EXPECT_EQ(row.panel(kCounterPanel).caption, QStringLiteral("0"));

    client.close();
    // Back to zero, but with the leading blank of an updated count; the highlight goes with the
    // last connection.
    ASSERT_TRUE(waitUntil([&] { return row.panel(3).caption == QStringLiteral(" 0"); }, 2000));
    EXPECT_FALSE(row.panel(3).highlighted);

    // The master calendar service's clients show on panel 9.
    cc::net::ClientLink calendarClient(cc::net::FrameCodec(cc::net::makeVersionTag(cc::db::dataSuffix())),
                                       kLink4);
    ASSERT_TRUE(QCoro::waitFor(
        calendarClient.connectTo(QStringLiteral("127.0.0.1"), ports.masterCalendar, std::chrono::milliseconds(2000))));
    EXPECT_TRUE(waitUntil([&] { return row.panel(kMasterCalendarPanel).caption == QStringLiteral(" 1"); }, 2000));
}

// Both signals are emitted by hand, so no client or real listing is needed. The colour is checked
// right after each one without waiting, so the row has to react within the emit itself.
TEST_F(StatusRowTest, AListingOfTheClientModuleShowsTheCounterRedUntilASendCompletes)
{
    StatusRow &row = logic->statusRow();
    cc::net::Service &clientModule = logic->listeners().service(cc::net::Family::ClientModule);
    EXPECT_FALSE(row.panel(kCounterPanel).highlighted);
    Q_EMIT clientModule.counterHighlightRequested();
    EXPECT_TRUE(row.panel(kCounterPanel).highlighted);
    // The completed send is what clears the highlight; it would otherwise stay on after the
    // listing.
    Q_EMIT clientModule.sendCompleted(1);
    EXPECT_FALSE(row.panel(kCounterPanel).highlighted);
}

} // namespace status_row_test
