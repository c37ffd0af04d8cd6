// The real program, started unattended in fresh program folders.
#include "platform/dataguard/DataGuard.h"
#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Workspace.h"
#include "platform/settings/Settings.h"

#include "StartedProgram.h"
#include "support/UnwritableFolder.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

namespace program_start_test {

using namespace cc::startup::test;

namespace {

// The start-up tests wait for this text on the error stream as proof that a start got through to
// the main window, and check that it is absent where the start has to end earlier.
const QString kMainWindow = QLatin1String(kMainWindowOpen);

// Each test gets a fixture of its own and so a fresh folder: lock, settings and set-up files of
// one test do not reach the next. Programs are locals of the test body and are destroyed before
// the folder is removed.
class ProgramStart : public ::testing::Test {
protected:
    QString path(const QString &name) const { return QDir(home.path()).filePath(name); }

    // The ComputerSetup row of a set-up file, read with the engine.
    QMap<QString, QVariant> setupRow(const QString &file, const QString &password)
    {
        QMap<QString, QVariant> row;
        auto workspace = cc::engine::Engine::instance().defaultWorkspace();
        auto database = workspace->openDatabase(path(file), false, true, QStringLiteral(";pwd=") + password);
        auto rows = database->openRecordset(QStringLiteral("ComputerSetup"));
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that gives one back. A wrong count is recorded and the reading goes
        // on.
        EXPECT_EQ(rows->recordCount(), 1);
        rows->moveFirst();
        // The values are copied out by column name, so the map stays usable after the recordset
        // and the database are closed.
        for (int i = 0; i < rows->fieldCount(); ++i)
            row[rows->fieldName(i)] = rows->value(i);
        rows->close();
        database->close();
        return row;
    }

    QTemporaryDir home;
};

} // namespace

TEST_F(ProgramStart, AComputerNameOfSevenCharactersStarts)
{
    // Seven characters is the longest name accepted, so this is the upper edge of the rule.
    writeSettingsFile(home.path(), unattendedSettings(QStringLiteral("ABCDEFG"), QStringLiteral("demo")));
    StartedProgram program(home.path());
    EXPECT_TRUE(program.waitForError(kMainWindow)) << qPrintable(program.errors);
    EXPECT_TRUE(program.running());
}

TEST_F(ProgramStart, AComputerNameOfEightCharactersEndsWithTheMessage)
{
    // The trailing blank counts: eight letters and the blank make the 9 in the expected message.
    // The two blanks before its bracket are the name's own and the separator.
    writeSettingsFile(home.path(), unattendedSettings(QStringLiteral("ABCDEFGH "), QStringLiteral("demo")));
    StartedProgram program(home.path());
    ASSERT_TRUE(program.finishes()) << qPrintable(program.errors);
    EXPECT_EQ(program.process.exitCode(), 1);
    const QString message = QStringLiteral(
        "  | ZUK(R)-System will always use this computer's name as identity for transactions.\n"
        "  | Computer's Name is allowed 7 characters or lower.\n"
        "  | \n"
        "  | This computer's name is ABCDEFGH  ( 9 characters )\n"
        "  | \n"
        "  | Unable to continue.\n");
    EXPECT_TRUE(program.errors.contains(message)) << qPrintable(program.errors);
    EXPECT_FALSE(program.errors.contains(kMainWindow));
    // The name is refused before any set-up, so not even the local file has been made.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("MainlocalZOTA.ZCC"))));
}

TEST_F(ProgramStart, ASecondInstanceEndsSilentlyWhileTheFirstRunsOn)
{
    writeSettingsFile(home.path(), unattendedSettings(QStringLiteral("CCTEST"), QStringLiteral("demo")));
    StartedProgram first(home.path());
    ASSERT_TRUE(first.waitForError(kMainWindow)) << qPrintable(first.errors);

    // The same folder as the first, which still runs; the folder is what the two compete for.
    StartedProgram second(home.path());
    ASSERT_TRUE(second.finishes()) << qPrintable(second.errors);
    EXPECT_NE(second.process.exitCode(), 0);
    EXPECT_EQ(second.errors, QString());
    EXPECT_TRUE(second.process.readAllStandardOutput().isEmpty());
    EXPECT_TRUE(first.running());
}

// A program folder the system refuses to change (made immutable, as a disk
// remounted read-only refuses it): the start cannot make its lock file, or take
// over the one a killed server left, and ends with exit code 1 and one line
// that names the folder and the system's error; while a server runs there, a
// second start still ends silently. Writable again, the folder serves.
TEST_F(ProgramStart, AProgramFolderThatCannotBeWrittenIsNamedWithTheSystemsError)
{
    cc::test::UnwritableFolder probe;
    if (!probe.make(home.path()))
        GTEST_SKIP() << "chattr cannot make a folder unwritable here";
    // The probe only finds out whether the folder can be made unwritable here. It has to let go
    // before the settings file is written, which the folder would refuse as well.
    probe.release();
    writeSettingsFile(home.path(), unattendedSettings(QStringLiteral("CCTEST"), QStringLiteral("demo")));
    // EPERM is what Linux gives for a change to an immutable folder; a read-only mount would give
    // EROFS and another wording.
    const QString line = QStringLiteral("ccserver: the program folder %1 cannot be written (%2): no lock file can be "
                                        "made there; make it writable and start again\n")
                             .arg(home.path(), QString::fromLocal8Bit(std::strerror(EPERM)));
    const QString lock = path(QStringLiteral("ccserver.lock"));
    // The errors are compared whole, so one extra line fails the check. A fatal assertion leaves
    // only this lambda, which is why the callers wrap it in ASSERT_NO_FATAL_FAILURE.
    const auto startRefused = [&](const char *label) {
        SCOPED_TRACE(label);
        StartedProgram refused(home.path());
        ASSERT_TRUE(refused.finishes()) << qPrintable(refused.account());
        EXPECT_EQ(refused.process.exitCode(), 1);
        EXPECT_EQ(refused.errors, line);
    };

    {
        // Unwritable just for this block: the server started after it has to make its lock file.
        cc::test::UnwritableFolder unwritable(home.path());
        ASSERT_NO_FATAL_FAILURE(startRefused("no lock file"));
        EXPECT_FALSE(QFileInfo::exists(lock));
    }

    // A server that runs keeps the folder: the second start is silent.
    StartedProgram first(home.path());
    ASSERT_TRUE(first.waitForError(kMainWindow)) << qPrintable(first.account());
    {
        // Made unwritable only once the first server is up. The running server is noticed before
        // the folder is complained about, hence no line at all.
        cc::test::UnwritableFolder unwritable(home.path());
        StartedProgram second(home.path());
        ASSERT_TRUE(second.finishes()) << qPrintable(second.account());
        EXPECT_EQ(second.process.exitCode(), 1);
        EXPECT_EQ(second.errors, QString());
        EXPECT_TRUE(first.running());
    }

    // Killed, it leaves its lock file, which the folder keeps from being taken over.
    first.process.kill();
    // A kill leaves the program no chance to tidy up. Waiting for its end makes sure that the next
    // start meets a leftover lock and not a live server.
    ASSERT_TRUE(first.finishes());
    ASSERT_TRUE(QFileInfo::exists(lock));
    {
        cc::test::UnwritableFolder unwritable(home.path());
        ASSERT_NO_FATAL_FAILURE(startRefused("the lock of a killed server"));
    }

    // The leftover lock is still there, but in a writable folder it does not stop a start.
    StartedProgram again(home.path());
    EXPECT_TRUE(again.waitForError(kMainWindow)) << qPrintable(again.account());
}

TEST_F(ProgramStart, AFreshFolderIsSetUpAsTheServerAndReachesTheMainWindow)
{
    writeSettingsFile(home.path(), unattendedSettings(QStringLiteral("CCTEST"), QStringLiteral("demo")));
    {
        StartedProgram program(home.path());
        ASSERT_TRUE(program.waitForError(kMainWindow)) << qPrintable(program.errors);
        // The log-in password must not be echoed at the end of a line. The line break in the
        // search keeps longer words such as demolink from matching.
        EXPECT_FALSE(program.errors.contains(QStringLiteral("demo\n"))) << qPrintable(program.errors);
        program.process.terminate();
        // The program has to be gone before this process opens its database files.
        ASSERT_TRUE(program.finishes());
        EXPECT_EQ(program.process.exitCode(), 0);
    }

    // The files open with the passwords of their families (the built-in defaults).
    cc::settings::Settings::open(home.path());
    const cc::dataguard::PasswordPieces &pieces = cc::dataguard::buildPasswordPieces();
    // The server file's password is the log-in password on both sides of the middle piece, while
    // the local file below opens with a piece that does not depend on the log-in.
    const auto server = setupRow(QStringLiteral("MainZOTA.ZCC"), QStringLiteral("demo") + pieces.CurrentMidPart
                                                                      + QStringLiteral("demo"));
    EXPECT_EQ(server.value(QStringLiteral("ComputerSetupCalender")).toInt(), 2);
    EXPECT_EQ(server.value(QStringLiteral("MasterCalenderTCPIP")).toString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(server.value(QStringLiteral("ModuleOfInfoCenter")).toInt(), 4);
    EXPECT_EQ(server.value(QStringLiteral("RemoteTCPIPPassword")).toString(), QStringLiteral("demolink"));
    EXPECT_EQ(server.value(QStringLiteral("ShowMasterServer")).toInt(), 0);
    EXPECT_EQ(server.value(QStringLiteral("LocationName")).toString(), QStringLiteral("TEST SITE"));
    const auto local = setupRow(QStringLiteral("MainlocalZOTA.ZCC"), pieces.LocalFilePassword);
    EXPECT_EQ(local.value(QStringLiteral("ComputerSetupCalender")).toInt(), 2);
    EXPECT_EQ(local.value(QStringLiteral("MasterCalenderTCPIP")).toString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(local.value(QStringLiteral("ModuleOfInfoCenter")).toInt(), 4);
    // A single blank: the log-in password used above is not kept in the local file.
    EXPECT_EQ(local.value(QStringLiteral("AutoLoginPassword")).toString(), QStringLiteral(" "));

    // The next start logs in with the same password.
    StartedProgram again(home.path());
    ASSERT_TRUE(again.waitForError(kMainWindow)) << qPrintable(again.errors);
    EXPECT_TRUE(again.errors.contains(QStringLiteral("PASSWORD TO LOGIN by Vantrel Corporation")));
    // The files were found, so the set-up did not run a second time.
    EXPECT_FALSE(again.errors.contains(QStringLiteral("Make SERVER")));
}

TEST_F(ProgramStart, AWrongLogInPasswordIsRefused)
{
    writeSettingsFile(home.path(), unattendedSettings(QStringLiteral("CCTEST"), QStringLiteral("demo")));
    {
        // This start sets the folder up with the right password. Its program ends with the block;
        // still running, it would make the next start end silently as a second instance.
        StartedProgram program(home.path());
        ASSERT_TRUE(program.waitForError(kMainWindow)) << qPrintable(program.errors);
    }
    writeSettingsFile(home.path(), unattendedSettings(QStringLiteral("CCTEST"), QStringLiteral("wrong")));
    StartedProgram program(home.path());
    ASSERT_TRUE(program.finishes()) << qPrintable(program.errors);
    EXPECT_TRUE(program.errors.contains(QStringLiteral("You have entered a WRONG Password !"))) << qPrintable(program.errors);
    EXPECT_FALSE(program.errors.contains(kMainWindow));
    // The search is case-sensitive, so the WRONG of the refusal does not match; only an echo of
    // the password entered would.
    EXPECT_FALSE(program.errors.contains(QStringLiteral("wrong\n")));
    EXPECT_EQ(program.process.exitCode(), 1);
}

TEST_F(ProgramStart, WithoutUnattendedAnswersAFreshFolderEndsAtThePanel)
{
    // No password is given, so the set-up question finds no answer and the start ends there.
    writeSettingsFile(home.path(), unattendedSettings(QStringLiteral("CCTEST")));
    StartedProgram program(home.path());
    ASSERT_TRUE(program.finishes()) << qPrintable(program.errors);
    EXPECT_EQ(program.process.exitCode(), 1);
    EXPECT_TRUE(program.errors.contains(QStringLiteral("Are you sure to continue ?")));
    // Nothing was agreed to, so the server file must not exist.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("MainZOTA.ZCC"))));
}

} // namespace program_start_test
