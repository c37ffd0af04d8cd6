// The real server under clients that take more than their share: one that sends
// without reading is held back while another is answered, a frame left half-sent
// is closed after its limit, the listen backlog comes from the settings, running out
// of file descriptors pauses accepting instead of spinning, and the log lines a
// flood of refused commands causes are limited.
#include "RunningServer.h"

#include <QProcess>
#include <QStandardPaths>

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <vector>

namespace server_under_pressure_test {

using namespace cc::startup::test;

namespace {

const QByteArray kDemo = "[Unattended]\nMakeCalendar=1\n";
const QString kLink = QStringLiteral("demolink");
const QString kTest = QStringLiteral("@@TESTTCPIP@@demolink");

class ServerUnderPressure : public RunningServer {
protected:
    void startWith(const QByteArray &net)
    {
        start(kDemo + "[Net]\n" + net);
        ASSERT_TRUE(listens({ports.userId})) << qPrintable(server->errors);
    }

    std::unique_ptr<cc::test::TestClient> client(quint16 port)
    {
        return std::make_unique<cc::test::TestClient>(port, serverVersionTag(), kLink, server->working());
    }
};

// Writes as much of `bytes` as the peer takes within the time; the count written.
qint64 sendWhatIsTaken(int fd, const QByteArray &bytes, int quietMs)
{
    qint64 sent = 0;
    QDeadlineTimer quiet(quietMs);
    while (sent < bytes.size() && !quiet.hasExpired()) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
            quiet.setRemainingTime(quietMs);
        } else {
            QThread::msleep(5);
        }
    }
    return sent;
}

} // namespace

TEST_F(ServerUnderPressure, AClientSendingWithoutReadingIsHeldBackWhileAnotherIsAnswered)
{
    ASSERT_NO_FATAL_FAILURE(startWith("MaxPendingReplies=4\n"));
    cc::test::TestClient flood(ports.userId, serverVersionTag(), kLink, server->working());
    ASSERT_TRUE(flood.isConnected());
    const QByteArray frame = flood.requestFrame(kTest);
    QByteArray all;
    for (int i = 0; i < 300000; ++i)
        all += frame;
    QTcpSocket raw; // the flood goes out on a plain socket that never reads
    raw.connectToHost(QStringLiteral("127.0.0.1"), ports.userId);
    ASSERT_TRUE(raw.waitForConnected(3000));
    const qint64 sent = sendWhatIsTaken(int(raw.socketDescriptor()), all, 1500);
    // The server stopped reading: what the network holds is far less than the flood.
    EXPECT_LT(sent, all.size());

    const auto other = client(ports.userId);
    other->send(kTest);
    EXPECT_EQ(other->readText(), QStringLiteral("@@OK@@"));

    raw.abort();
    const auto after = client(ports.userId);
    after->send(kTest);
    EXPECT_EQ(after->readText(), QStringLiteral("@@OK@@"));
}

TEST_F(ServerUnderPressure, AHalfSentFrameIsClosedAfterItsLimitAndAnIdleConnectionStays)
{
    ASSERT_NO_FATAL_FAILURE(startWith("PartialFrameSeconds=1\n"));
    const auto idle = client(ports.userId);
    idle->send(kTest);
    ASSERT_EQ(idle->readText(), QStringLiteral("@@OK@@"));

    const auto bareHeader = client(ports.userId);
    bareHeader->sendRaw(" 4990");
    const auto halfFrame = client(ports.userId);
    halfFrame->sendRaw(halfFrame->requestFrame(kTest).left(30));
    EXPECT_TRUE(bareHeader->waitForClosed());
    EXPECT_TRUE(halfFrame->waitForClosed());

    // Whole frames and then silence: the connection stays and is served.
    EXPECT_TRUE(idle->quietFor(1500));
    idle->send(kTest);
    EXPECT_EQ(idle->readText(), QStringLiteral("@@OK@@"));
}

TEST_F(ServerUnderPressure, TheListenBacklogComesFromTheSettings)
{
    const QString ss = QStandardPaths::findExecutable(QStringLiteral("ss"));
    if (ss.isEmpty())
        GTEST_SKIP() << "no ss to read the backlog of a listening socket";
    ASSERT_NO_FATAL_FAILURE(startWith("ListenBacklog=77\n"));
    QProcess probe;
    probe.start(ss, {QStringLiteral("-Hltn"), QStringLiteral("sport = :%1").arg(ports.userId)});
    ASSERT_TRUE(probe.waitForFinished(5000));
    const QList<QByteArray> fields = probe.readAllStandardOutput().simplified().split(' ');
    // State, Recv-Q, Send-Q (the backlog of a listening socket), local, peer.
    ASSERT_GE(fields.size(), 3) << fields.join(' ').constData();
    EXPECT_EQ(fields[2], QByteArray("77"));
}

TEST_F(ServerUnderPressure, OutOfDescriptorsTheServerPausesAcceptingAndServesOnceSomeClose)
{
    const QString prlimit = QStandardPaths::findExecutable(QStringLiteral("prlimit"));
    if (prlimit.isEmpty())
        GTEST_SKIP() << "no prlimit to lower the server's descriptor limit";
    launcher = {prlimit, QStringLiteral("--nofile=160:160")};
    ASSERT_NO_FATAL_FAILURE(startWith(""));
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; i < 220; ++i) {
        held.push_back(std::make_unique<QTcpSocket>());
        held.back()->connectToHost(QStringLiteral("127.0.0.1"), ports.userId);
        held.back()->waitForConnected(1000);
    }
    // Some are queued in the backlog, never accepted: once the server has run
    // out of descriptors, it does not spin on them.
    ASSERT_TRUE(server->waitForError(QStringLiteral("cannot accept connections"))) << qPrintable(server->errors);
    const auto before = server->working().processorTime();
    QThread::sleep(2);
    const auto after = server->working().processorTime();
    ASSERT_TRUE(before && after);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(*after - *before).count(), 500)
        << "the server spun while out of descriptors";

    for (int i = 0; i < 120; ++i)
        held[std::size_t(i)]->abort();
    const auto late = client(ports.userId);
    late->send(kTest);
    EXPECT_EQ(late->readText(), QStringLiteral("@@OK@@"));
    server->readErrorsFor(200);
    EXPECT_EQ(server->errors.count(QStringLiteral("cannot accept connections")), 1) << qPrintable(server->errors);
}

TEST_F(ServerUnderPressure, AFloodOfRefusedCommandsWritesFewLogLines)
{
    ASSERT_NO_FATAL_FAILURE(startWith(""));
    const auto c = client(ports.clientModule);
    for (int i = 0; i < 300; ++i) {
        c->send(QStringLiteral("@@FindDivision@@X"));
        ASSERT_FALSE(c->readText().isEmpty());
    }
    ASSERT_TRUE(stop());
    EXPECT_LE(server->errors.count(QStringLiteral("FindDivision")), 5) << qPrintable(server->errors);
}

} // namespace server_under_pressure_test
