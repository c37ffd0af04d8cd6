// The real program ended by SIGTERM or SIGINT: unattended and with its windows
// (off-screen), on the log-in panel, with a box open, with the main window
// serving, and while a request waits for its client. It ends at once with exit
// code 0, asking nothing.
#include "platform/dataguard/DataGuard.h"
#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Workspace.h"
#include "platform/settings/Settings.h"

#include "RunningServer.h"
#include "support/TestClient.h"
#include "useridsvc/UserIdServiceFixture.h"

#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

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
    ::kill(static_cast<pid_t>(program.process.processId()), signal);
    if (!program.finishes(kEndsWithinMs))
        return ::testing::AssertionFailure() << "still running:\n" << qPrintable(program.errors);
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
            ASSERT_TRUE(first.waitForError(kMainWindow)) << qPrintable(first.errors);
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
    ASSERT_TRUE(listenWithin({ports.userId}, 10000));
    cc::test::TestClient client(ports.userId, serverVersionTag(), QStringLiteral("demolink"));
    ASSERT_EQ(cc::useridsvc::test::ask(client, cc::useridsvc::test::addUserText({.userId = QStringLiteral("ann")})),
              QStringLiteral("@@AddUserIDIsDone@@"));
    client.send(QStringLiteral("@@GetAllUserIDs@@"));
    ASSERT_TRUE(client.readText().startsWith(u"@@SendingUserIDInfo@@"));  // and never acknowledged
    EXPECT_TRUE(endsCleanlyOn(*server, SIGTERM));
}

} // namespace termination_signal_test
