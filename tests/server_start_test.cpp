// Starts the real server executable unattended in a temporary program folder.
#include "startup/StartedProgram.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

#include <gtest/gtest.h>

namespace {

class Server {
public:
    explicit Server(const QString &home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setProgram(QStringLiteral(CCSERVER_EXECUTABLE));
        process.setArguments({QStringLiteral("--unattended"), QStringLiteral("--home"), home});
        process.start();
    }
    ~Server()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(2000);
        }
    }

    // Reads standard error until it holds the text or the time is up.
    bool waitForError(const QString &text, int ms = 10000)
    {
        QDeadlineTimer deadline(ms);
        while (!errors.contains(text)) {
            if (deadline.hasExpired() || (process.state() == QProcess::NotRunning && !process.bytesAvailable()))
                break;
            process.waitForReadyRead(50);
            errors += QString::fromUtf8(process.readAllStandardError());
        }
        errors += QString::fromUtf8(process.readAllStandardError());
        return errors.contains(text);
    }

    bool finishes(int ms)
    {
        const bool done = process.waitForFinished(ms);
        errors += QString::fromUtf8(process.readAllStandardError());
        return done;
    }

    QProcess process;
    QString errors;
};

} // namespace

TEST(ServerStart, StartsUnattendedRefusesASecondInstanceAndEndsCleanlyOnSignals)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString folder = QDir(home.path()).absolutePath();
    const QString started = QStringLiteral("ccserver: started in ") + folder;
    // A short computer name, and the answers of the set-up panel.
    cc::startup::test::writeSettingsFile(folder, cc::startup::test::unattendedSettings(QStringLiteral("CCTEST"),
                                                                                       QStringLiteral("demo")));

    Server first(folder);
    ASSERT_TRUE(first.waitForError(started)) << qPrintable(first.errors);

    Server second(folder);
    ASSERT_TRUE(second.finishes(10000)) << qPrintable(second.errors);
    EXPECT_EQ(second.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process.exitCode(), 1);
    EXPECT_EQ(second.errors, QString());  // a second instance ends silently

    first.process.terminate();  // SIGTERM
    ASSERT_TRUE(first.finishes(5000)) << qPrintable(first.errors);
    EXPECT_EQ(first.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.process.exitCode(), 0);

    // The folder is free again; SIGINT ends the program the same way.
    Server third(folder);
    ASSERT_TRUE(third.waitForError(started)) << qPrintable(third.errors);
    ::kill(static_cast<pid_t>(third.process.processId()), SIGINT);
    ASSERT_TRUE(third.finishes(5000)) << qPrintable(third.errors);
    EXPECT_EQ(third.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(third.process.exitCode(), 0);
}
