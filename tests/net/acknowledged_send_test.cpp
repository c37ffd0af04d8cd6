// Acknowledged sending over loopback with the real watchdog intervals.
#include "support/ClientOf.h"
#include "support/TestClient.h"
#include "support/TestServer.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace acknowledged_send_test {

using cc::test::clientOf;
using cc::test::kTimedEventWithinMs;
using cc::test::TestClient;
using cc::test::TestServer;

TEST(AcknowledgedSend, AWithheldAcknowledgementDelaysOnlyItsOwnConnection)
{
    TestServer server;
    TestClient a = clientOf(server);
    TestClient b = clientOf(server);
    TestClient held = clientOf(server);

    // While a sender waits for an acknowledgement that does not come, B is
    // fully served: a wait that held the server's thread would hold B's
    // answers for the watchdog's minute.
    held.send(u"@@List@@1 60000"_qs);
    EXPECT_EQ(held.readText(), u"@@Record@@1"_qs);
    for (int i = 0; i < 5; ++i) {
        b.send(u"@@Echo@@b"_qs);
        EXPECT_EQ(b.readText(), u"@@EchoDone@@b"_qs);
    }

    // A's record is sent again once its watchdog interval has passed, no sooner.
    a.send(u"@@List@@2 701"_qs);
    EXPECT_EQ(a.readText(), u"@@Record@@1"_qs);
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    EXPECT_EQ(a.readText(kTimedEventWithinMs), u"@@Record@@1"_qs);
    EXPECT_GE(sinceFirst.elapsed(), 650);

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
    EXPECT_TRUE(silent.waitForClosed(kTimedEventWithinMs));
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
    EXPECT_EQ(c.readText(kTimedEventWithinMs), u"@@SaveDone@@xyz"_qs);
    c.send(u"@@SaveDone-Accepted@@"_qs);
    ASSERT_TRUE(c.serverHasRead());
    c.read(150); // a resend that crossed the confirmation, sent before the server read it
    EXPECT_TRUE(c.quietFor(900));
}

} // namespace acknowledged_send_test
