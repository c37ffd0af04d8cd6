// Acknowledged sending over loopback with the real watchdog intervals.
#include "support/ClientOf.h"
#include "support/TestClient.h"
#include "support/TestServer.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace acknowledged_send_test {

using cc::test::clientOf;
using cc::test::TestClient;
using cc::test::TestServer;

TEST(AcknowledgedSend, AWithheldAcknowledgementDelaysOnlyItsOwnConnection)
{
    TestServer server;
    TestClient a = clientOf(server);
    TestClient b = clientOf(server);

    a.send(u"@@List@@2 701"_qs);
    EXPECT_EQ(a.readText(), u"@@Record@@1"_qs);
    QElapsedTimer sinceFirst;
    sinceFirst.start();

    // While A's sender waits for the acknowledgement, B is fully served.
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer roundTrip;
        roundTrip.start();
        b.send(u"@@Echo@@b"_qs);
        EXPECT_EQ(b.readText(), u"@@EchoDone@@b"_qs);
        EXPECT_LT(roundTrip.elapsed(), 200);
    }

    // A's record is sent again once its watchdog interval has passed.
    EXPECT_EQ(a.readText(2000), u"@@Record@@1"_qs);
    EXPECT_GE(sinceFirst.elapsed(), 650);
    EXPECT_LT(sinceFirst.elapsed(), 1400);

    // The acknowledgement lets A's sequence go on.
    a.send(u"@@Record-Accepted@@"_qs);
    EXPECT_EQ(a.readText(), u"@@Record@@2"_qs);
    a.send(u"@@Record-Accepted@@"_qs);
    EXPECT_EQ(a.readText(), u"@@EOF-List@@"_qs);
    EXPECT_TRUE(a.quietFor(900)); // nothing resent after the acknowledgements
}

TEST(AcknowledgedSend, AStopOrACloseEndsTheList)
{
    TestServer server;
    TestClient stopper = clientOf(server);
    stopper.send(u"@@List@@3 5000"_qs);
    EXPECT_EQ(stopper.readText(), u"@@Record@@1"_qs);
    stopper.send(u"@@StopList@@"_qs);
    EXPECT_TRUE(stopper.quietFor(300));

    {
        TestClient closer = clientOf(server);
        closer.send(u"@@List@@3 5000"_qs);
        EXPECT_EQ(closer.readText(), u"@@Record@@1"_qs);
    }
    ASSERT_TRUE(server.waitForConnectionCount(1));
    stopper.send(u"@@Echo@@on"_qs);
    EXPECT_EQ(stopper.readText(), u"@@EchoDone@@on"_qs);
}

TEST(AcknowledgedSend, APeerThatNeverAnswersIsGivenUpAndItsSlotReleased)
{
    TestServer::Options options;
    options.giveUpAfter = std::chrono::milliseconds(1200);
    TestServer server(options);
    TestClient silent = clientOf(server);
    TestClient other = clientOf(server);
    silent.send(u"@@List@@1 300"_qs);
    EXPECT_EQ(silent.readText(), u"@@Record@@1"_qs);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(silent.waitForClosed(4000));
    EXPECT_GE(clock.elapsed(), 800);
    ASSERT_TRUE(server.waitForConnectionCount(1));
    EXPECT_FALSE(server.onServer([](cc::net::Service &s) { return s.slotTable().inUse(1); }));
    other.send(u"@@Echo@@fine"_qs);
    EXPECT_EQ(other.readText(), u"@@EchoDone@@fine"_qs);
}

TEST(FollowUp, AnsweredOnlyOnceTheRequestIsStoredThenWithTheSameReply)
{
    TestServer server;
    TestClient c = clientOf(server);
    c.send(u"@@Save@@abc"_qs);
    c.send(u"@@Save-FoUp@@"_qs); // arrives while the request is still being stored
    EXPECT_EQ(c.readText(), u"@@SaveDone@@abc"_qs);
    c.send(u"@@SaveDone-Accepted@@"_qs);
    EXPECT_TRUE(c.quietFor(900)); // one answer only, and no resend after the confirmation

    c.send(u"@@Save-FoUp@@"_qs);
    EXPECT_EQ(c.readText(), u"@@SaveDone@@abc"_qs);
}

TEST(FollowUp, AnUnconfirmedTransactionReplyIsResentUntilConfirmed)
{
    TestServer server;
    TestClient c = clientOf(server);
    c.send(u"@@Save@@xyz"_qs);
    EXPECT_EQ(c.readText(), u"@@SaveDone@@xyz"_qs);
    EXPECT_EQ(c.readText(1500), u"@@SaveDone@@xyz"_qs);
    c.send(u"@@SaveDone-Accepted@@"_qs);
    ASSERT_TRUE(c.serverHasRead());
    c.read(150); // a resend that crossed the confirmation, sent before the server read it
    EXPECT_TRUE(c.quietFor(900));
}

} // namespace acknowledged_send_test
