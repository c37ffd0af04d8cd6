// A module's user-account service as the link tests of the calendar window
// meet it: a loopback server in the test's own thread that reads one framed
// request per connection, remembers it, and answers as the test says:
// "@@OK@@", "@@WrongPassword@@", the reply split in two pieces, a refusal of
// the version, or nothing at all.
#pragma once

#include "db/DatabaseFiles.h"
#include "net/Frame.h"

#include "platform/text/Cp1252.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <optional>

namespace cc::calendar::testing {

class LinkTestPeer {
public:
    enum class Answer { Ok, WrongPassword, OkInTwoPieces, RefuseVersion, Silent, ByPassword };

    struct Request {
        QString passwordField;  // the 20 characters of the request's password field
        QString text;           // the text behind it
    };

    explicit LinkTestPeer(Answer answer = Answer::Ok) : answer_(answer)
    {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = server_.nextPendingConnection()) {
                ++connections_;
                QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { read(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, [this] { ++ended_; });
            }
        });
    }

    quint16 port() const { return server_.serverPort(); }
    void setAnswer(Answer answer) { answer_ = answer; }
    // The password "@@OK@@" answers with Answer::ByPassword.
    void setLinkPassword(const QString &password) { linkPassword_ = password; }
    const QList<Request> &requests() const { return requests_; }
    int connections() const { return connections_; }
    // The connections the other side has closed (what it sent before is read by then).
    int endedConnections() const { return ended_; }

    // A port on which nothing listens.
    static quint16 closedPort()
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        const quint16 port = server.serverPort();
        server.close();
        return port;
    }

private:
    void read(QTcpSocket *socket)
    {
        QByteArray &pending = pending_[socket];
        pending += socket->readAll();
        const std::optional<qint64> length = net::readLengthHeader(pending);
        if (!length || pending.size() < net::kHeaderWidth + *length)
            return;
        const QString message = text::fromCp1252(pending.mid(net::kHeaderWidth, *length));
        pending.clear();
        Request request{message.mid(net::kTagWidth, net::kPasswordWidth),
                        message.mid(net::kTagWidth + net::kPasswordWidth)};
        requests_ << request;
        reply(socket, request);
    }

    void reply(QTcpSocket *socket, const Request &request)
    {
        const net::FrameCodec codec(net::makeVersionTag(db::dataSuffix()));
        const QString sentPassword = request.text.mid(QStringLiteral("@@TESTTCPIP@@").size()).trimmed();
        switch (answer_) {
        case Answer::Ok: socket->write(codec.BuildReplyFrame(u"@@OK@@")); break;
        case Answer::WrongPassword: socket->write(codec.BuildReplyFrame(u"@@WrongPassword@@")); break;
        case Answer::ByPassword:
            socket->write(codec.BuildReplyFrame(sentPassword == linkPassword_.trimmed() ? u"@@OK@@"
                                                                                          : u"@@WrongPassword@@"));
            break;
        case Answer::OkInTwoPieces: {
            const QByteArray frame = codec.BuildReplyFrame(u"@@OK@@");
            socket->write(frame.left(14));
            socket->flush();
            QTimer::singleShot(50, socket, [socket, rest = frame.mid(14)] { socket->write(rest); });
            break;
        }
        case Answer::RefuseVersion: socket->write(net::FrameCodec::BuildRefusalFrame(net::kWrongVersion)); break;
        case Answer::Silent: break;
        }
    }

    Answer answer_;
    QString linkPassword_;
    QTcpServer server_;
    QHash<QTcpSocket *, QByteArray> pending_;
    QList<Request> requests_;
    int connections_ = 0;
    int ended_ = 0;
};

} // namespace cc::calendar::testing
