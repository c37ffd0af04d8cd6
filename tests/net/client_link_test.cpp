// The program's own outgoing link against a service in a server thread, and against a
// peer that answers with another version tag.
#include "net/ClientLink.h"
#include "support/PeerReads.h"
#include "support/ServerWaits.h"
#include "support/TestServer.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace client_link_test {

using namespace cc::net;
using namespace std::chrono_literals;
using cc::test::TestServer;

namespace {

QCoro::Task<LinkReply> ask(ClientLink &link, quint16 port, QString text)
{
    const bool connected = co_await link.connectTo(u"127.0.0.1"_qs, port, 3000ms);
    if (!connected)
        co_return LinkReply{LinkReply::Kind::Closed, {}};
    const bool sent = co_await link.send(text);
    if (!sent)
        co_return LinkReply{LinkReply::Kind::Closed, {}};
    co_return co_await link.nextReply(3000ms);
}

// Asks over the link and keeps the answer, waiting for it as long as it takes.
QCoro::Task<> askAndKeep(ClientLink &link, quint16 port, std::optional<LinkReply> &kept)
{
    const bool connected = co_await link.connectTo(u"127.0.0.1"_qs, port, 3000ms);
    const bool sent = connected && co_await link.send(u"@@Echo@@hi"_qs);
    if (!sent) {
        kept = LinkReply{LinkReply::Kind::TimedOut, {}};
        co_return;
    }
    kept = co_await link.nextReply(10min);
}

bool turnsUntil(const std::function<bool()> &done, int ms = 3000)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace

TEST(ClientLink, SendsRequestsAndReadsReplies)
{
    TestServer server;
    ClientLink link(FrameCodec(server.versionTag()), server.password());
    const LinkReply reply = QCoro::waitFor(ask(link, server.port(), u"@@Echo@@hi"_qs));
    EXPECT_EQ(reply.kind, LinkReply::Kind::Text);
    EXPECT_EQ(reply.text, u"@@EchoDone@@hi"_qs);
}

TEST(ClientLink, ReportsTheServersRefusals)
{
    TestServer server;
    ClientLink wrongPassword(FrameCodec(server.versionTag()), u"guess"_qs);
    EXPECT_EQ(QCoro::waitFor(ask(wrongPassword, server.port(), u"@@Echo@@hi"_qs)).kind,
              LinkReply::Kind::InvalidPassword);
    ClientLink oldProgram(FrameCodec(u"TST0.0.1"_qs), server.password());
    EXPECT_EQ(QCoro::waitFor(ask(oldProgram, server.port(), u"@@Echo@@hi"_qs)).kind,
              LinkReply::Kind::WrongVersion);
}

// A peer in a thread of its own: it accepts one link, reads the request, writes the
// given chunks, each once the link has read the one before, then records what the link sends back
// (up to `expectBack` bytes) and closes, as a server does on "Wrong Version !".
class FakePeer {
public:
    FakePeer(QList<QByteArray> chunks, int expectBack)
        : thread_([this, chunks, expectBack] { run(chunks, expectBack); })
    {
        port_ = listening_.get_future().get();
    }
    ~FakePeer() { finish(); }

    quint16 port() const { return port_; }
    QByteArray finish()
    {
        if (thread_.joinable())
            thread_.join();
        return answered_;
    }

private:
    void run(const QList<QByteArray> &chunks, int expectBack)
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        listening_.set_value(server.serverPort());
        if (!server.waitForNewConnection(3000))
            return;
        QTcpSocket *s = server.nextPendingConnection();
        s->waitForReadyRead(3000);
        s->readAll();
        for (const QByteArray &chunk : chunks) {
            s->write(chunk);
            s->waitForBytesWritten(1000);
            cc::test::peerHasRead(*s); // the next piece arrives in a read of its own
        }
        while (answered_.size() < expectBack && s->waitForReadyRead(3000))
            answered_ += s->readAll();
        s->close();
    }

    std::promise<quint16> listening_;
    QByteArray answered_;
    quint16 port_ = 0;
    std::thread thread_;
};

TEST(ClientLink, AnswersAReplyWithAnotherVersionTagWithWrongVersion)
{
    FakePeer peer({QByteArray(" 26       OLD0.0.1            @@OK@@")}, 25);
    ClientLink link(FrameCodec(u"TST1.1.614"_qs), u"pw"_qs);
    const LinkReply reply = QCoro::waitFor(ask(link, peer.port(), u"@@TEST@@"_qs));
    EXPECT_EQ(reply.kind, LinkReply::Kind::Closed);
    EXPECT_EQ(peer.finish(), QByteArray(" 15       Wrong Version !"));
}

TEST(ClientLink, ALongReplyInPiecesArrivesWhole)
{
    const QByteArray text = "@@Items@@" + QByteArray(7000, 'i');
    const QByteArray frame = " 7029     TST1.1.614          " + text;
    FakePeer peer({frame.left(5500), frame.mid(5500)}, 0);
    ClientLink link(FrameCodec(u"TST1.1.614"_qs), u"pw"_qs);
    const LinkReply reply = QCoro::waitFor(ask(link, peer.port(), u"@@GETLIST@@"_qs));
    EXPECT_EQ(reply.kind, LinkReply::Kind::Text);
    EXPECT_EQ(reply.text, QString::fromLatin1(text));
}

TEST(ClientLink, ARefusedConnectionFailsAtOnce)
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    ClientLink link(FrameCodec(u"TST1.1.614"_qs), u"pw"_qs);
    QElapsedTimer clock;
    clock.start();
    // At once: long before the connect's time is up, however late this thread runs.
    EXPECT_FALSE(QCoro::waitFor(link.connectTo(u"127.0.0.1"_qs, port, 2 * std::chrono::milliseconds(cc::test::kTimedEventWithinMs))));
    EXPECT_LT(clock.elapsed(), cc::test::kTimedEventWithinMs);
    EXPECT_FALSE(link.connectError().isEmpty());
}

// A peer that takes the links and never answers: a wait for its reply ends
// when its link closes, at once and as closed, not when its time is up. The
// links of one owner (a window's work) close together, and only they.
TEST(ClientLink, AWaitForAReplyEndsWhenItsLinkCloses)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const FrameCodec codec(u"TST1.1.614"_qs);
    ClientLink windowsLink(codec, u"pw"_qs);
    ClientLink otherLink(codec, u"pw"_qs);
    const int window = 0;
    windowsLink.setOwner(&window);
    std::optional<LinkReply> windows;
    std::optional<LinkReply> other;
    askAndKeep(windowsLink, silent.serverPort(), windows);
    askAndKeep(otherLink, silent.serverPort(), other);
    ASSERT_TRUE(turnsUntil([&] { return windowsLink.isConnected() && otherLink.isConnected(); }));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50); // both sent, both waiting

    ClientLink::closeAll(&window);
    ASSERT_TRUE(turnsUntil([&] { return windows.has_value(); })) << "the wait goes on after its link closed";
    EXPECT_EQ(windows->kind, LinkReply::Kind::Closed);
    EXPECT_FALSE(other.has_value()) << "another owner's link closed too";

    otherLink.close();
    ASSERT_TRUE(turnsUntil([&] { return other.has_value(); }));
    EXPECT_EQ(other->kind, LinkReply::Kind::Closed);
}

} // namespace client_link_test
