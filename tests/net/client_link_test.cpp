// The program's own outgoing link against a service in a server thread, and against a
// peer that answers with another version tag.
#include "net/ClientLink.h"
#include "support/TestServer.h"

#include <QCoro/QCoroTask>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <future>
#include <thread>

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

TEST(ClientLink, AnswersAReplyWithAnotherVersionTagWithWrongVersion)
{
    // A peer of another version, in a thread of its own: it reads the request, replies
    // with its own tag, records what the link sends back and closes, as a server does
    // on "Wrong Version !".
    std::promise<quint16> listening;
    QByteArray answered;
    std::thread peer([&] {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        listening.set_value(server.serverPort());
        if (!server.waitForNewConnection(3000))
            return;
        QTcpSocket *s = server.nextPendingConnection();
        s->waitForReadyRead(3000);
        s->readAll();
        s->write(" 26       OLD0.0.1            @@OK@@");
        s->waitForBytesWritten(1000);
        while (answered.size() < 25 && s->waitForReadyRead(3000))
            answered += s->readAll();
        s->close();
    });
    const quint16 port = listening.get_future().get();
    ClientLink link(FrameCodec(u"TST1.1.614"_qs), u"pw"_qs);
    const LinkReply reply = QCoro::waitFor(ask(link, port, u"@@TEST@@"_qs));
    peer.join();
    EXPECT_EQ(reply.kind, LinkReply::Kind::Closed);
    EXPECT_EQ(answered, QByteArray(" 15       Wrong Version !"));
}
