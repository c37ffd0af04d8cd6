// Starts the real server executable unattended in a temporary program folder.
#include "startup/StartedProgram.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

#include <gtest/gtest.h>

namespace server_start_test {

using Server = cc::startup::test::StartedProgram;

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
    ASSERT_TRUE(second.finishes()) << qPrintable(second.errors);
    EXPECT_EQ(second.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process.exitCode(), 1);
    EXPECT_EQ(second.errors, QString());  // a second instance ends silently

    first.process.terminate();  // SIGTERM
    ASSERT_TRUE(first.finishes()) << qPrintable(first.errors);
    EXPECT_EQ(first.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.process.exitCode(), 0);

    // The folder is free again; SIGINT ends the program the same way.
    Server third(folder);
    ASSERT_TRUE(third.waitForError(started)) << qPrintable(third.errors);
    third.signal(SIGINT);
    ASSERT_TRUE(third.finishes()) << qPrintable(third.errors);
    EXPECT_EQ(third.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(third.process.exitCode(), 0);
}

} // namespace server_start_test
