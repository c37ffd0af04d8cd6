// The receive step of a service over loopback: the service runs in a server thread
// with the test command table, the test speaks to it with blocking test clients.
#include "support/ClientOf.h"
#include "support/ServerWaits.h"
#include "support/TestClient.h"
#include "support/TestServer.h"

#include "platform/settings/Settings.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace service_test {

using cc::test::clientOf;
using cc::test::TestClient;
using cc::test::TestServer;

// Moves one connection through three states: wrong version tag, right tag with wrong password,
// then both right. Each refusal is compared byte for byte, and the last echo shows that neither
// refusal used up the connection.
TEST(Service, RefusalsAreBareFramesAndTheConnectionStaysOpen)
{
    TestServer server;
    TestClient c = clientOf(server);

    c.setVersionTag(u"TST9.9.999"_qs);
    c.send(u"@@Echo@@one"_qs);
    auto refusal = c.read();
    ASSERT_TRUE(refusal);
    // The length field is ten characters wide and counts only what follows it. "Wrong Version !"
    // has 15 characters, so nothing but the text, not even a version tag, is in the frame.
    EXPECT_EQ(refusal->raw, QByteArray(" 15       Wrong Version !"));

    // The tag has to be right again before the password is spoiled, or the reply would not show
    // which of the two was refused.
    c.setVersionTag(server.versionTag());
    c.setPassword(u"guess"_qs);
    c.send(u"@@Echo@@two"_qs);
    refusal = c.read();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->raw, QByteArray(" 18       Invalid Password !"));

    c.setPassword(server.password());
    c.send(u"@@Echo@@three"_qs);
    EXPECT_EQ(c.readText(), u"@@EchoDone@@three"_qs);
    EXPECT_TRUE(c.isConnected());
}

TEST(Service, ATagDifferingInCaseOrBlanksIsAcceptedAndRepliesCarryOurTag)
{
    TestServer server;
    TestClient c = clientOf(server);
    for (const QString &tag : {server.versionTag().toLower(), u"  "_qs + server.versionTag().trimmed()}) {
        c.setVersionTag(tag);
        c.send(u"@@Echo@@x"_qs);
        const auto reply = c.read();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->text, u"@@EchoDone@@x"_qs);
        EXPECT_EQ(reply->versionTag, server.versionTag());
        // The text "@@EchoDone@@x" has 13 characters but the field says 33, so an ordinary reply
        // carries 20 characters besides its text, which the bare refusals lack.
        EXPECT_EQ(reply->raw.left(10), QByteArray(" 33       "));
    }
}

TEST(Service, ARequestInThreeChunksIsAnsweredOnce)
{
    TestServer server;
    TestClient c = clientOf(server);
    const QByteArray frame = c.requestFrame(u"@@Echo@@split"_qs);
    // Taken after the client has connected, so that only the difference counts and earlier
    // arrivals do not matter.
    const int before = server.arrivals();
    // Each chunk goes out once the server has read the one before, so that
    // each arrives in a read of its own however late the server's thread runs.
    const QByteArray chunks[] = {frame.left(4), frame.mid(4, 30), frame.mid(34)};
    for (int i = 0; i < 3; ++i) {
        c.sendRaw(chunks[i]);
        // The last chunk needs no wait here, since the reply can only come once it has been read.
        if (i < 2) {
            ASSERT_TRUE(server.waitForArrivals(before + i + 1)) << "chunk " << i << " was not read";
        }
    }
    EXPECT_EQ(c.readText(), u"@@EchoDone@@split"_qs);
    EXPECT_TRUE(c.quietFor(300));
    // Proves that the chunks really came in three reads; had they been merged, the right answer
    // would say nothing about joining partial frames.
    EXPECT_EQ(server.arrivals() - before, 3);
}

TEST(Service, TwoRequestsInOneChunkAreBothAnsweredInOrder)
{
    TestServer server;
    TestClient c = clientOf(server);
    // Both frames leave in a single write, so the second may already be buffered when the first is
    // answered and must not wait for further input.
    c.sendRaw(c.requestFrame(u"@@Echo@@first"_qs) + c.requestFrame(u"@@Echo@@second"_qs));
    EXPECT_EQ(c.readText(), u"@@EchoDone@@first"_qs);
    EXPECT_EQ(c.readText(), u"@@EchoDone@@second"_qs);
}

TEST(Service, APeerSendingWrongVersionIsClosedAndItsSlotReused)
{
    TestServer server;
    TestClient first = clientOf(server);
    TestClient second = clientOf(server);
    // A client can be connected before the server's thread has registered it, so the slots are
    // looked at only after the count is reached.
    ASSERT_TRUE(server.waitForConnectionCount(2));
    EXPECT_EQ(server.onServer([](cc::net::Service &s) { return s.connection(1) != nullptr; }), true);

    first.sendRaw(TestClient::frameOf("Wrong Version !"));
    EXPECT_TRUE(first.waitForClosed());
    // The client may notice the close before the server has finished its side, hence a second wait
    // before the slot is checked.
    ASSERT_TRUE(server.waitForConnectionCount(1));
    EXPECT_FALSE(server.onServer([](cc::net::Service &s) { return s.slotTable().inUse(1); }));

    TestClient third = clientOf(server);
    ASSERT_TRUE(server.waitForConnectionCount(2));
    EXPECT_TRUE(server.onServer([](cc::net::Service &s) { return s.slotTable().inUse(1); }));
    // Still two loaded slots with two connections: the third client took slot 1 over instead of
    // having a slot 3 loaded.
    EXPECT_EQ(server.onServer([](cc::net::Service &s) { return s.slotTable().loadedCount(); }), 2);
    third.send(u"@@Echo@@reused"_qs);
    EXPECT_EQ(third.readText(), u"@@EchoDone@@reused"_qs);
    second.send(u"@@Echo@@still"_qs);
    EXPECT_EQ(second.readText(), u"@@EchoDone@@still"_qs);
}

TEST(Service, TheConnectionCountIsShownHighlightedUntilACloseLeavesNone)
{
    TestServer server;
    // Reads the count and the highlight in one call, so the pair belongs to the same moment.
    auto status = [&] {
        return server.onServer([](cc::net::Service &s) { return std::pair(s.connectionCount(), s.countHighlighted()); });
    };
    EXPECT_EQ(status(), std::pair(0, false));
    {
        TestClient a = clientOf(server);
        TestClient b = clientOf(server);
        ASSERT_TRUE(server.waitForConnectionCount(2));
        EXPECT_EQ(status(), std::pair(2, true));
        a.close();
        ASSERT_TRUE(server.waitForConnectionCount(1));
        EXPECT_EQ(status(), std::pair(1, true));
    }
    // Leaving the block destroyed both clients; b was the last one open, and its end clears the
    // highlight that survived a's close.
    ASSERT_TRUE(server.waitForConnectionCount(0));
    EXPECT_EQ(status(), std::pair(0, false));
}

TEST(Service, CommandsWithoutHandlerOrWithAFailingOneGetAnErrorReply)
{
    TestServer server;
    TestClient c = clientOf(server);
    c.send(u"@@Missing@@"_qs);
    EXPECT_EQ(c.readText(), u"@@ERRORMissing@@Not available."_qs);
    c.send(u"@@Fail@@"_qs);
    EXPECT_EQ(c.readText(), u"@@ERRORFail@@Test failure."_qs);
    // Unlike the two commands above, an unknown name gets no reply at all, and the connection goes
    // on serving.
    c.send(u"@@NoSuchCommand@@"_qs);
    EXPECT_TRUE(c.quietFor(300));
    c.send(u"@@Echo@@alive"_qs);
    EXPECT_EQ(c.readText(), u"@@EchoDone@@alive"_qs);
}

// Random bytes, truncated and oversized frames for a second on one connection: the
// server neither crashes nor stops serving others.
TEST(Service, AGarbageStreamHarmsNoOne)
{
    TestServer server;
    TestClient bystander = clientOf(server);
    // The fixed seed repeats the same sequence of choices, though how many chunks fit into the
    // second varies from run to run.
    QRandomGenerator rng(7);
    {
        TestClient fuzzer = clientOf(server);
        const QByteArray valid = fuzzer.requestFrame(u"@@Echo@@fuzz"_qs);
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 1000 && fuzzer.isConnected()) {
            QByteArray chunk;
            switch (rng.bounded(4)) {
            case 0:
                // The upper bound is exclusive, so the frame always lacks at least its last byte
                // and may be empty; whatever chunk comes next follows directly on the cut.
                chunk = valid.left(rng.bounded(int(valid.size())));
                break;
            case 1:
                // Announces 99999999 bytes but supplies at most 1999.
                chunk = QByteArray(" 99999999 ") + QByteArray(rng.bounded(2000), 'x');
                break;
            case 2:
                chunk.resize(rng.bounded(1, 1500));
                for (char &ch : chunk)
                    ch = char(rng.bounded(256));
                break;
            default:
                chunk = valid;
                break;
            }
            fuzzer.sendRaw(chunk);
            fuzzer.quietFor(0);
        }
        // Asked while the fuzzer's connection is still open; the client made after the block
        // checks that new connections are accepted too.
        bystander.send(u"@@Echo@@meanwhile"_qs);
        EXPECT_EQ(bystander.readText(), u"@@EchoDone@@meanwhile"_qs);
    }
    TestClient after = clientOf(server);
    after.send(u"@@Echo@@after"_qs);
    EXPECT_EQ(after.readText(), u"@@EchoDone@@after"_qs);
}

TEST(Service, ANewConnectionInAReusedSlotStartsWithAnEmptyRecord)
{
    TestServer server;
    {
        TestClient first = clientOf(server);
        first.send(u"@@Echo@@old"_qs);
        EXPECT_EQ(first.readText(), u"@@EchoDone@@old"_qs); // the last reply of slot 1
    }
    // Without this wait the second client could connect while slot 1 is still taken and land in
    // another slot, where no old reply could turn up.
    ASSERT_TRUE(server.waitForConnectionCount(0));
    TestClient second = clientOf(server);
    ASSERT_TRUE(server.waitForConnectionCount(1));
    EXPECT_TRUE(server.onServer([](cc::net::Service &s) { return s.slotTable().inUse(1); }));
    // A follow-up finds no last reply of its own to repeat: the previous connection's
    // reply is not handed to this client.
    second.send(u"@@Save-FoUp@@"_qs);
    EXPECT_TRUE(second.quietFor(300));
}

TEST(Service, AClientThatStopsReadingDelaysNoOneElse)
{
    TestServer server;
    TestClient stalled = clientOf(server);
    TestClient other = clientOf(server);
    const QString payload(3000, QLatin1Char('p'));
    QByteArray burst;
    for (int i = 0; i < 400; ++i)
        burst += stalled.requestFrame(u"@@Echo@@"_qs + payload);
    stalled.sendRaw(burst); // about 1.2 MB of replies that nobody reads
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer roundTrip;
        roundTrip.start();
        other.send(u"@@Echo@@quick"_qs);
        EXPECT_EQ(other.readText(), u"@@EchoDone@@quick"_qs);
        // Blocked behind the stalled client, a round trip would wait until that
        // client is given up; unblocked, a sanitizer build on a busy machine
        // still takes several times a plain build's few milliseconds.
        EXPECT_LT(roundTrip.elapsed(), cc::test::serverWait(300));
    }
}

TEST(Service, TheGiveUpTimeIsASetting)
{
    QTemporaryDir home;
    // The directory is new and empty, so the first reading finds no stored value and shows the
    // default of 60 seconds.
    cc::settings::Settings::open(home.path());
    EXPECT_EQ(cc::net::giveUpFromSettings(), std::chrono::milliseconds(60000));
    cc::settings::Settings::setValue(u"Net/GiveUpSeconds"_qs, 2.5);
    EXPECT_EQ(cc::net::giveUpFromSettings(), std::chrono::milliseconds(2500));
    // A plain number conversion would turn this text into 0; the default is expected instead.
    cc::settings::Settings::setValue(u"Net/GiveUpSeconds"_qs, u"none"_qs);
    EXPECT_EQ(cc::net::giveUpFromSettings(), std::chrono::milliseconds(60000));
}

} // namespace service_test
