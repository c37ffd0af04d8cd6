// "@@CloseAndRefreshAllDatabasesNow@@" through the real server while clients
// wait in the system's queue of each listener: their connects went through,
// they have sent their requests, and the server has not accepted them yet. The
// close takes them in before it closes each listener and holds their requests
// with those of the connections accepted earlier; once the services are open
// again each is answered, and the calls among them are stored. Beyond
// [Net] MaxConnections the rest are closed at once, as while listening.
// [Test] HoldAcceptingWhileFileExists keeps the server from accepting them
// until the close begins; the listeners' queues, as the kernel counts them,
// show that they waited there.
#include "../calls/CallsServer.h"

#include "calendar/service/LoginRequest.h"
#include "support/PeerReads.h"

#include <QFile>
#include <QSet>

#include <functional>
#include <memory>
#include <vector>

namespace close_all_takes_in_queued_test {

using namespace cc::calls::test;
using cc::master::test::kLinkPassword;
using cc::master::test::kTransactionPassword;

namespace {

// The file whose existence keeps the server from accepting.
const QByteArray kHoldFile = "hold-accepting";

const QString kFindDivision = QStringLiteral("@@FindDivision@@Q");
const QString kUserAdded = QStringLiteral("@@AddUserIDIsDone@@");

class QueuedAtTheClose : public CallsServer {
protected:
    // The server, with a client-module connection accepted and answered (its
    // reply to kFindDivision kept), then accepting held: a connection made from
    // now on waits in its listener's queue.
    // (The year calendar is made at the start, so that the master calendar
    // service listens on after the load.)
    void startHoldingAccepts(const QByteArray &moreSettings = {})
    {
        ASSERT_NO_FATAL_FAILURE(startServer(
            "[Unattended]\nMakeCalendar=1\n[Test]\nHoldAcceptingWhileFileExists=" + kHoldFile + "\n" + moreSettings));
        depot_ = std::make_unique<TestClient>(ports.clientModule, serverVersionTag(), kLinkPassword, server->working());
        findDivisionReply = exchange(*depot_, kFindDivision);
        ASSERT_FALSE(findDivisionReply.isEmpty());
        // The connections of the start's probes are all accepted first.
        ASSERT_TRUE(whileTheServerWorks([&] {
            for (quint16 port : allPorts())
                if (cc::test::queuedForListenerAt(port).value_or(-1) != 0)
                    return false;
            return true;
        }));
        QFile hold(QDir(folder()).filePath(QString::fromLatin1(kHoldFile)));
        ASSERT_TRUE(hold.open(QIODevice::WriteOnly));
    }

    QList<quint16> allPorts() const
    {
        return {ports.masterCalendar, ports.clientModule, ports.userId, ports.transaction};
    }

    // `count` clients on the port, each with its request sent.
    std::vector<std::unique_ptr<TestClient>> queue(quint16 port, const QString &password, int count,
                                                   const std::function<QString(int)> &request)
    {
        std::vector<std::unique_ptr<TestClient>> clients;
        for (int i = 0; i < count; ++i) {
            clients.push_back(std::make_unique<TestClient>(port, serverVersionTag(), password, server->working()));
            EXPECT_TRUE(clients.back()->isConnected());
            clients.back()->send(request(i));
        }
        return clients;
    }

    // True once the kernel counts `count` connections waiting for the
    // listener at the port (a handshake it finishes late included).
    bool waitingAt(quint16 port, int count)
    {
        return whileTheServerWorks([&] { return cc::test::queuedForListenerAt(port) == count; });
    }

    // The client command's close-all, awaited until the server says that the
    // services are open again.
    void closeAndRefresh()
    {
        depot_->send(QStringLiteral("@@CloseAndRefreshAllDatabasesNow@@"));
        ASSERT_TRUE(
            server->waitForError(QStringLiteral("the databases are closed, compacted and open to the services again")))
            << qPrintable(server->errors);
    }

    QString findDivisionReply; // the reply of a connection accepted while the server listened

private:
    std::unique_ptr<TestClient> depot_;
};

QString outlet(int i)
{
    return QStringLiteral("OUTQ%1").arg(i);
}

} // namespace

TEST_F(QueuedAtTheClose, EveryQueuedConnectionIsServedOnceTheServicesAreOpenAgain)
{
    constexpr int kEach = 3;
    ASSERT_NO_FATAL_FAILURE(startHoldingAccepts());
    auto calendarClients = queue(ports.masterCalendar, kLinkPassword, kEach,
                                 [](int) { return cc::calendar::serverInventoryLogin(u"10.0.0.9", u"demolink", 4); });
    auto depotClients = queue(ports.clientModule, kLinkPassword, kEach, [](int) { return kFindDivision; });
    auto userClients
        = queue(ports.userId, kLinkPassword, kEach, [](int i) { return addUserRequest(QStringLiteral("Q%1").arg(i)); });
    auto callers = queue(ports.transaction, kTransactionPassword, kEach,
                         [](int i) { return u"0@@SaveCallCycle@@MOD01"_qs + successCall(outlet(i)).text(); });
    for (quint16 port : allPorts())
        ASSERT_TRUE(waitingAt(port, kEach))
            << "port " << port << ": " << cc::test::queuedForListenerAt(port).value_or(-1);

    ASSERT_NO_FATAL_FAILURE(closeAndRefresh());
    QSet<QString> confirmed; // outlet and confirmation number
    for (int i = 0; i < kEach; ++i) {
        SCOPED_TRACE(i);
        const QString accepted = calendarClients[i]->readText();
        EXPECT_TRUE(accepted.startsWith(QStringLiteral("@ACCEPTED@"))) << qPrintable(accepted.left(60));
        EXPECT_EQ(depotClients[i]->readText(), findDivisionReply);
        EXPECT_EQ(userClients[i]->readText(), kUserAdded);
        const QString confirmation = callers[i]->readText();
        ASSERT_TRUE(confirmation.startsWith(kAccepted)) << qPrintable(confirmation);
        callers[i]->send(kAccepted);
        confirmed << outlet(i) + u' ' + confirmation.mid(kAccepted.size(), 12);
    }
    // Each call's confirmation has ended before the server stops.
    for (const auto &caller : callers)
        EXPECT_TRUE(caller->serverHasRead());
    ASSERT_TRUE(stop());

    Db history = openHistory();
    ASSERT_TRUE(history);
    const QList<QVariantMap> card = rows(*history, tableStarting(*history, u"RecordCard"_qs));
    QSet<QString> stored;
    for (const QVariantMap &row : card)
        stored << row.value(u"DescCode"_qs).toString() + u' ' + row.value(u"ConfirmNumberTRN"_qs).toString();
    EXPECT_EQ(card.size(), kEach);
    EXPECT_EQ(stored, confirmed);
    history->close();
}

TEST_F(QueuedAtTheClose, BeyondTheConnectionLimitTheRestAreClosedAtOnce)
{
    constexpr int kLimit = 3;
    constexpr int kQueued = 5;
    ASSERT_NO_FATAL_FAILURE(startHoldingAccepts("[Net]\nMaxConnections=" + QByteArray::number(kLimit) + "\n"));
    auto userClients = queue(ports.userId, kLinkPassword, kQueued,
                             [](int i) { return addUserRequest(QStringLiteral("Q%1").arg(i)); });
    ASSERT_TRUE(waitingAt(ports.userId, kQueued)) << cc::test::queuedForListenerAt(ports.userId).value_or(-1);

    ASSERT_NO_FATAL_FAILURE(closeAndRefresh());
    // The first ones queued are taken in, as an accept takes them.
    for (int i = 0; i < kLimit; ++i)
        EXPECT_EQ(userClients[i]->readText(), kUserAdded) << i;
    for (int i = kLimit; i < kQueued; ++i) {
        EXPECT_TRUE(userClients[i]->waitForClosed()) << i;
        EXPECT_EQ(userClients[i]->readText(100), QString()) << i;
    }
    EXPECT_TRUE(server->errors.contains(
        QStringLiteral("user-ID service: %1 connections in use, a new one is closed").arg(kLimit)))
        << qPrintable(server->errors);
}

} // namespace close_all_takes_in_queued_test
