// The real program ended by SIGTERM or SIGINT: unattended and with its windows
// (off-screen), on the log-in panel, with a box open, with the main window
// serving, while a request waits for its client, with the lines of
// connections past its limit left out, and by a storm of both signals (while
// it serves idle clients, and while its end waits for those clients to close).
// It ends at once with exit code 0, asking nothing, and its closing line is the
// last line it writes.
#include "platform/dataguard/DataGuard.h"
#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Workspace.h"
#include "platform/settings/Settings.h"

#include "RunningServer.h"
#include "support/TestClient.h"
#include "useridsvc/UserIdDispatch.h"
#include "useridsvc/UserIdServiceFixture.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <memory>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace termination_signal_test {

using namespace cc::startup::test;
using Mode = StartedProgram::Mode;

namespace {

const QString kMainWindow = QLatin1String(kMainWindowOpen);
constexpr int kEndsWithinMs = 5000;
const QByteArray kDemo = "MakeCalendar=1\n";

// Sends the signal and tells whether the program ended with code 0 in time.
::testing::AssertionResult endsCleanlyOn(StartedProgram &program, int signal)
{
    QElapsedTimer clock;
    clock.start();
    program.signal(signal);
    if (!program.finishes())
        return ::testing::AssertionFailure() << "still running:\n" << qPrintable(program.errors);
    if (clock.elapsed() > cc::test::serverWait(kEndsWithinMs))
        return ::testing::AssertionFailure() << "ended only after " << clock.elapsed() << " ms:\n"
                                             << qPrintable(program.errors);
    if (program.process.exitStatus() != QProcess::NormalExit || program.process.exitCode() != 0)
        return ::testing::AssertionFailure()
               << "exit code " << program.process.exitCode() << "\n" << qPrintable(program.errors);
    return ::testing::AssertionSuccess();
}

class TerminationSignal : public ::testing::Test {
protected:
    // A folder set up as the server by an unattended start (its calendar made),
    // then told to bypass the log-in, so that a windowed start opens the main
    // window at once.
    void setUpServerWithBypass()
    {
        writeSettingsFile(home.path(), unattendedSettings(QStringLiteral("CCTEST"), QStringLiteral("demo"), true, ports)
                                           + "[Unattended]\n" + kDemo);
        {
            StartedProgram first(home.path());
            // The whole start (a signal lets no later step of it begin).
            ASSERT_TRUE(first.waitForError(u"ccserver: the services listen"_qs)) << qPrintable(first.errors);
            first.process.terminate();
            ASSERT_TRUE(first.finishes());
        }
        cc::settings::Settings::open(home.path());
        const cc::dataguard::PasswordPieces &pieces = cc::dataguard::buildPasswordPieces();
        auto workspace = cc::engine::Engine::instance().defaultWorkspace();
        auto local = workspace->openDatabase(QDir(home.path()).filePath(QStringLiteral("MainlocalZOTA.ZCC")), false,
                                             false, QStringLiteral(";pwd=") + pieces.LocalFilePassword);
        local->execute(QStringLiteral("UPDATE ComputerSetup SET ShowMasterServer = 1"));
        local->close();
        cc::engine::Engine::instance().closeAll();
    }

    QTemporaryDir home;
    TestPorts ports = TestPorts::pick();
};

class TerminationWhileServing : public RunningServer {};

// SIGTERM and SIGINT in turn, sent to the process as fast as a thread of the
// test can, from its making until the process has gone (through a descriptor
// of the process, so that no signal reaches another that took its number) or
// the storm ends.
class SignalStorm {
public:
    explicit SignalStorm(qint64 pid)
        : process_(int(::syscall(SYS_pidfd_open, pid_t(pid), 0))), thread_([this] { blow(); })
    { }
    ~SignalStorm()
    {
        blowing_ = false;
        thread_.join();
        if (process_ >= 0)
            ::close(process_);
    }
    SignalStorm(const SignalStorm &) = delete;
    SignalStorm &operator=(const SignalStorm &) = delete;

    int sent() const { return sent_; }

private:
    void blow()
    {
        while (blowing_ && process_ >= 0) {
            const int signal = sent_ % 2 == 0 ? SIGTERM : SIGINT;
            if (::syscall(SYS_pidfd_send_signal, process_, signal, nullptr, 0) != 0)
                return;  // the process has gone
            ++sent_;
        }
    }

    const int process_;
    std::atomic<bool> blowing_{true};
    std::atomic<int> sent_{0};
    std::thread thread_;
};

// True once the server has ended its sending side of the connection (the
// end closes it and waits for its peer, which keeps it open, to close).
bool sendingEnded(const cc::test::TestClient &client, const cc::test::WorkingProcess &server)
{
    return cc::test::whileItWorks(
        server,
        [&] {
            char byte = 0;
            return ::recv(int(client.descriptor()), &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
        },
        {}, 1);
}

} // namespace

TEST_F(TerminationSignal, AnUnattendedServerEndsWithCodeZero)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        writeSettingsFile(home.path(), unattendedSettings(QStringLiteral("CCTEST"), QStringLiteral("demo"), true, ports)
                                           + "[Unattended]\n" + kDemo);
        StartedProgram program(home.path());
        ASSERT_TRUE(program.waitForError(kMainWindow)) << qPrintable(program.errors);
        EXPECT_TRUE(endsCleanlyOn(program, signal));
    }
}

TEST_F(TerminationSignal, AWindowedProgramEndsOnTheLogInPanelAndWithABoxOpen)
{
    struct Case {
        const char *name;
        const char *computerName;
    };
    // A fresh folder shows the first-time panel; a refused computer name shows
    // its box and waits for the operator.
    const Case cases[] = {{"log-in panel", "CCTEST"}, {"box of the refused computer name", "FAR TOO LONG"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeSettingsFile(home.path(), unattendedSettings(QLatin1String(c.computerName), {}, false, ports));
        StartedProgram program(home.path(), Mode::Windowed);
        ASSERT_TRUE(program.waitForError(QStringLiteral("ccserver: started in"))) << qPrintable(program.errors);
        QThread::msleep(1500);  // the panel or the box is up by then
        ASSERT_TRUE(program.running()) << qPrintable(program.errors);
        EXPECT_TRUE(endsCleanlyOn(program, SIGTERM));
    }
}

TEST_F(TerminationSignal, AWindowedServerEndsWithoutTheExitQuestion)
{
    ASSERT_NO_FATAL_FAILURE(setUpServerWithBypass());
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        StartedProgram program(home.path(), Mode::Windowed);
        ASSERT_TRUE(program.waitForError(kMainWindow)) << qPrintable(program.errors);
        QThread::msleep(500);  // the load under way
        // Before, the signal asked the main window to close: it put the exit
        // question and the program ran on.
        EXPECT_TRUE(endsCleanlyOn(program, signal));
    }
}

// The request is woken as its connection closes with the services; it runs to
// its end before the program lets its files go, and nothing of it is left
// behind (a sanitizer-built program checks for that as it ends).
TEST_F(TerminationWhileServing, AListingThatWaitsForItsAcknowledgementEndsWithTheProgram)
{
    start("[Unattended]\n" + kDemo);
    ASSERT_TRUE(listens({ports.userId}));
    cc::test::TestClient client(ports.userId, serverVersionTag(), QStringLiteral("demolink"), server->working());
    ASSERT_EQ(cc::useridsvc::test::ask(client, cc::useridsvc::test::addUserText({.userId = QStringLiteral("ann")})),
              QStringLiteral("@@AddUserIDIsDone@@"));
    client.send(QStringLiteral("@@GetAllUserIDs@@"));
    ASSERT_TRUE(client.readText().startsWith(u"@@SendingUserIDInfo@@"));  // and never acknowledged
    EXPECT_TRUE(endsCleanlyOn(*server, SIGTERM));
}

// Connections past the limit are closed at once, and the lines that tell so
// left out but for the first of each second: their count is due when the
// signal comes. The program writes it before its closing line, which is the
// last line it writes (the count came after it, as the program's thread
// ended, whenever the end came within that second).
TEST_F(TerminationWhileServing, TheClosingLineComesAfterTheCountOfTheConnectionsLeftOut)
{
    constexpr int kLimit = 2;
    constexpr int kPastTheLimit = 5;
    start("[Unattended]\n" + kDemo + "[Net]\nMaxConnections=" + QByteArray::number(kLimit) + "\n");
    ASSERT_TRUE(listens({ports.userId}));
    const QString findUser = cc::useridsvc::kFindUserID.toString() + QStringLiteral("NOBODY").leftJustified(20);
    // The connections that fill the slots, each served once. A slot of a
    // probe of listens() may still be in use for a moment: a connection
    // closed for the limit is made again.
    std::vector<std::unique_ptr<cc::test::TestClient>> held;
    for (int tries = 0; int(held.size()) < kLimit && tries < 20; ++tries) {
        auto client = std::make_unique<cc::test::TestClient>(ports.userId, serverVersionTag(), u"demolink"_qs,
                                                             server->working());
        client->send(findUser);
        if (!client->readText().isEmpty())
            held.push_back(std::move(client));
    }
    ASSERT_EQ(int(held.size()), kLimit) << "the slots were not filled";
    for (int i = 0; i < kPastTheLimit; ++i) {
        cc::test::TestClient pastTheLimit(ports.userId, serverVersionTag(), u"demolink"_qs, server->working());
        ASSERT_TRUE(pastTheLimit.waitForClosed()) << "a connection past the limit was served";
    }
    ASSERT_TRUE(server->waitForError(u"connections in use, a new one is closed"_qs));

    EXPECT_TRUE(endsCleanlyOn(*server, SIGTERM));
    const QStringList lines = server->errors.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().startsWith(u"ccserver: ended after "_qs)) << "not the closing line last";
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString &line) {
        return line.endsWith(u" more like the last one left out (connection limit)");
    })) << "no count of the connections left out";
}

// Thousands of signals, as fast as they come, at a server that serves idle
// clients: the handler never waits (the socket pair it writes to is full long
// before the end, and nothing empties it once the event loop has ended), and
// the program ends as on one signal, with code 0 and its closing line last.
// The same when the storm comes while the end waits for the clients, which
// keep their connections open, to close.
TEST_F(TerminationWhileServing, AStormOfSignalsEndsTheProgramWithItsClosingLine)
{
    constexpr int kIdleClients = 20;
    constexpr int kAStorm = 1000;  // the socket pair holds a few hundred
    struct Case {
        const char *name;
        bool duringTheEndsWait;
    };
    const Case cases[] = {{"while serving", false}, {"while the end waits for the clients", true}};
    const QString findUser = cc::useridsvc::kFindUserID.toString() + QStringLiteral("NOBODY").leftJustified(20);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        start("[Unattended]\n" + kDemo);
        ASSERT_TRUE(listens({ports.userId})) << qPrintable(server->errors);
        std::vector<std::unique_ptr<cc::test::TestClient>> idle;
        for (int i = 0; i < kIdleClients; ++i) {
            auto client = std::make_unique<cc::test::TestClient>(ports.userId, serverVersionTag(), u"demolink"_qs,
                                                                 server->working());
            client->send(findUser);
            ASSERT_FALSE(client->readText().isEmpty()) << "client " << i << " was not served";
            idle.push_back(std::move(client));
        }
        const qint64 pid = server->process.processId();
        if (c.duringTheEndsWait) {
            ::kill(pid_t(pid), SIGTERM);
            ASSERT_TRUE(sendingEnded(*idle.front(), server->working())) << qPrintable(server->errors);
        }
        int sent = 0;
        {
            SignalStorm storm(pid);
            // Bounded: a storm that held the end would keep it busy.
            EXPECT_TRUE(server->finishesWithin(cc::test::serverWait(kEndsWithinMs))) << "still running:\n"
                                                                                     << qPrintable(server->errors);
            sent = storm.sent();
        }
        EXPECT_GE(sent, kAStorm) << "no storm";
        EXPECT_EQ(server->process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(server->process.exitCode(), 0) << qPrintable(server->errors);
        const QStringList lines = server->errors.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.last().startsWith(u"ccserver: ended after "_qs)) << qPrintable(server->errors);
        server.reset();
    }
}

} // namespace termination_signal_test
