// The change of the log-in password: MainZOTA, the current database and the
// local set-up file replaced as one set by verified new files. Until the new
// files are all ready, a failure, the program's end or a kill leaves every
// file with the old password and nothing of the change behind; from then on
// the change is completed, by the next start when a kill cut it.
#include "db/ComputerSetup.h"
#include "db/ComputerSetupTable.h"
#include "db/FileSetReplacement.h"
#include "db/MaintenanceFiles.h"
#include "db/MaintenanceRecovery.h"
#include "db/Openers.h"
#include "db/PasswordChange.h"

#include "MaintenanceTestSupport.h"
#include "support/DbFilesTestSupport.h"

#include "platform/engine/Recordset.h"
#include "platform/os/FailedEnd.h"
#include "platform/os/PostedTurn.h"
#include "support/AwaitTask.h"
#include "support/ProgramEndForACase.h"
#include "support/ServerWaits.h"
#include "support/ThisTestInAChild.h"
#include "support/UnwritableFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace password_change_test {

using namespace cc::db;
using namespace cc::db::test;

namespace {

const QString kNewLogin = QStringLiteral("op2");

// The run of the kill test in a child of the test program: the change over the
// parent's folder, killed at the point of this number (a step of the change or
// a file step, counted as each comes).
constexpr auto kKillAtVariable = "CC_PASSWORD_CHANGE_KILLED_AT";
constexpr auto kFolderVariable = "CC_PASSWORD_CHANGE_FOLDER";
// The child's exit codes other than a kill's 0.
constexpr int kChangeEndedFirst = 3;
constexpr int kChangeFailed = 4;

bool inKilledChild()
{
    return qEnvironmentVariableIsSet(kKillAtVariable);
}

class PasswordChangeTest : public DbFilesTest {
protected:
    void SetUp() override
    {
        DbFilesTest::SetUp();
        if (inKilledChild())
            return; // the parent made the installation
        // An installation: MainZOTA with its set-up row (bypass off, a
        // previous password stored by an older version), the current
        // database, a history file, and the local row (bypass on, with the
        // log-in password it needs).
        cc::test::awaitTask(OpenMainFile());
        CreateComputerSetupTable();
        programDatabases().SetupDatabase->execute(
            QStringLiteral("INSERT INTO ComputerSetup (ComputerSetupCalender, ShowMasterServer, AutoLoginPassword, "
                           "PasswordLama) VALUES (2, 0, ' ', 'op0')"));
        SlotDatabases slot;
        cc::test::awaitTask(OpenFileCustomerOnlineTRN(slot));
        slot.TrnDatabase->execute(QStringLiteral("CREATE TABLE Customer (Code Text(10))"));
        slot.TrnDatabase->execute(QStringLiteral("INSERT INTO Customer (Code) VALUES ('C0')"));
        OpenFileHistoryTRN(slot, QStringLiteral("2030"));
        cc::test::awaitTask(ReadLocalComputerSetup());
        setLoginPassword(kLogin);
        setLocalRow(1, kLogin);
        cc::engine::Engine::instance().closeAll();
        historyBefore = fileBytes(databasePath(DbFile::History, u"2030"));
    }

    void TearDown() override
    {
        setFileStepFault({});
        setPasswordChangeFault({});
        DbFilesTest::TearDown();
    }

    static void setLocalRow(int bypass, const QString &kept)
    {
        OpenMainLocal();
        const auto row = programDatabases().SetupDatabase->openRecordset(QStringLiteral("ComputerSetup"));
        row->moveFirst();
        row->edit();
        row->setValue(QStringLiteral("ShowMasterServer"), bypass);
        row->setValue(QStringLiteral("AutoLoginPassword"), kept);
        row->update();
        row->close();
    }

    // A column of the first set-up row of MainZOTA (opened with `login`) or of
    // MainlocalZOTA.
    static QString storedValue(DbFile file, const QString &column, const QString &login = {})
    {
        auto database = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(databasePath(file), false, true,
                                                                                        openConnectText(
                                                                                            file == DbFile::MainLocal
                                                                                                ? localPassword()
                                                                                                : mainPassword(login)));
        const auto row = database->openRecordset(QStringLiteral("ComputerSetup"));
        row->moveFirst();
        const QString value = row->value(column).toString();
        database->close();
        return value;
    }

    // Which of the two log-ins the main-family file opens with: "old", "new",
    // "both" or "neither".
    static QString loginsOf(const QString &path)
    {
        const bool old = openWith(path, mainPassword(kLogin)) == 0;
        const bool fresh = openWith(path, mainPassword(kNewLogin)) == 0;
        cc::engine::Engine::instance().closeAll();
        return old && fresh ? QStringLiteral("both")
            : old           ? QStringLiteral("old")
            : fresh         ? QStringLiteral("new")
                            : QStringLiteral("neither");
    }

    // Every file of the change opens with the log-in's password (the local row
    // keeps it for the bypass), and MainZOTA's row keeps no previous one.
    static void expectEveryFileWith(const QString &login)
    {
        const QString which = login == kLogin ? QStringLiteral("old") : QStringLiteral("new");
        for (DbFile file : {DbFile::Main, DbFile::Current})
            EXPECT_EQ(loginsOf(databasePath(file)), which) << qPrintable(databasePath(file));
        EXPECT_EQ(storedValue(DbFile::MainLocal, QStringLiteral("AutoLoginPassword")), login);
        cc::engine::Engine::instance().closeAll();
    }

    // What a change may leave: new files, files set aside, the engine's
    // journals, the set's journal, and the copies of earlier versions.
    static QStringList leftOvers()
    {
        QStringList found;
        for (const QString &dir : {cc::settings::Settings::programFolder(), dataFolderPath()})
            found << QDir(dir).entryList({QStringLiteral("*.keyback*"), QStringLiteral("*.newkey"),
                                          QStringLiteral("*.new$"), QStringLiteral("*.old$"),
                                          QStringLiteral("*-journal"), QStringLiteral("$replace$.lst")},
                                         QDir::Files, QDir::Name);
        return found;
    }

    QByteArray historyBefore;
};

// The change in the child, killed by _Exit at the point of `at`, after a line
// that names it; kChangeEndedFirst when the change ended before.
[[noreturn]] void runTheChangeUntilItsKill(int at)
{
    cc::settings::Settings::open(qEnvironmentVariable(kFolderVariable));
    cc::dataguard::buildPasswordPieces();
    cc::dataguard::resetDataGuardBracket();
    cc::dataguard::DataGuard::instance().PrepareGuard();
    setLoginPassword(kLogin);
    cc::test::KillAtPoint point(at);
    setPasswordChangeFault([&](PasswordChangeStep step, const QString &path) {
        point(QStringLiteral("change step %1 %2").arg(int(step)).arg(QFileInfo(path).fileName()));
        return false;
    });
    setFileStepFault([&](FileStep step, const QString &path) {
        point(QStringLiteral("file step %1 %2").arg(int(step)).arg(QFileInfo(path).fileName()));
        return false;
    });
    try {
        cc::test::awaitTask(ChangeDatabasePasswords(kLogin, kNewLogin));
    } catch (const std::exception &error) {
        std::printf("the change failed: %s\n", error.what());
        std::fflush(stdout);
        std::_Exit(kChangeFailed);
    }
    std::_Exit(kChangeEndedFirst);
}

// Every file below `from` copied to the same place below `to`.
void copyTree(const QString &from, const QString &to)
{
    QDirIterator files(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        QDir().mkpath(QFileInfo(target).path());
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(path, target)) << qPrintable(path);
    }
}

} // namespace

TEST_F(PasswordChangeTest, BothMainFilesAreReKeyedAndTheHistoryFilesAreNotTouched)
{
    const QStringList changed = cc::test::awaitTask(ChangeDatabasePasswords(kLogin, kNewLogin));
    EXPECT_EQ(changed, (QStringList{QStringLiteral("MainZOTA.ZCC"), QStringLiteral("SvrSumCC.ZCC")}));

    expectEveryFileWith(kNewLogin);
    EXPECT_EQ(fileBytes(databasePath(DbFile::History, u"2030")), historyBefore);
    EXPECT_EQ(LoginPassword(), kNewLogin);
    // The bypass of the local row needs the password; MainZOTA's row has it
    // off, and keeps no previous password.
    EXPECT_EQ(storedValue(DbFile::Main, QStringLiteral("AutoLoginPassword"), kNewLogin), QStringLiteral(" "));
    EXPECT_EQ(storedValue(DbFile::Main, QStringLiteral("PasswordLama"), kNewLogin), QStringLiteral(" "));
    EXPECT_TRUE(leftOvers().isEmpty()) << qPrintable(leftOvers().join(u' '));
    EXPECT_TRUE(boxes->messages().isEmpty());

    // The openers open the re-keyed files with the new log-in.
    SlotDatabases slot;
    cc::test::awaitTask(OpenFileCustomerOnline(slot));
    EXPECT_EQ(slot.DepoDatabase->openRecordset(QStringLiteral("Customer"))->recordCount(), 1);
}

TEST_F(PasswordChangeTest, WhenAStepFailsBeforeTheNewFilesAreReadyEveryFileKeepsItsOldPassword)
{
    const QString main = databasePath(DbFile::Main);
    const QString current = databasePath(DbFile::Current);
    const QString local = databasePath(DbFile::MainLocal);
    auto changeStepFails = [](PasswordChangeStep failing, QString path) {
        setPasswordChangeFault([=](PasswordChangeStep step, const QString &on) { return step == failing && on == path; });
    };
    const struct {
        const char *name;
        std::function<void()> arrange;
        QString failedFile;
        QString inTheWay; // a folder where the change writes a file of its own
    } cases[] = {
        {"the current database is held open by a connection",
         [] {
             static SlotDatabases holder;
             cc::test::awaitTask(OpenFileCustomerOnline(holder));
         },
         QStringLiteral("SvrSumCC.ZCC")},
        {"the journal cannot be written", {}, QStringLiteral("$replace$.lst"), replacementJournalPath()},
        {"the current database's new file cannot be made", {}, QStringLiteral("SvrSumCC.ZCC"), stagedPath(current)},
        {"MainZOTA's new file cannot take its row",
         [&] { changeStepFails(PasswordChangeStep::ReKey, stagedPath(main)); }, QStringLiteral("MainZOTA.ZCC")},
        {"the current database's new file lost a row",
         [&] {
             setPasswordChangeFault([=](PasswordChangeStep step, const QString &on) {
                 if (step == PasswordChangeStep::ReKey && on == stagedPath(current)) {
                     auto fresh
                         = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(on, false, false,
                                                                                           openConnectText(mainPassword(
                                                                                               kNewLogin)));
                     fresh->execute(QStringLiteral("DELETE FROM Customer"));
                     fresh->close();
                 }
                 return false;
             });
         },
         QStringLiteral("SvrSumCC.ZCC")},
        {"the local set-up file has no set-up table",
         [] {
             OpenMainLocal();
             programDatabases().SetupDatabase->execute(QStringLiteral("DROP TABLE ComputerSetup"));
             cc::engine::Engine::instance().closeAll();
         },
         QStringLiteral("MainlocalZOTA.ZCC")},
        {"the local set-up file's new file does not open",
         [&] { changeStepFails(PasswordChangeStep::Verify, stagedPath(local)); }, QStringLiteral("MainlocalZOTA.ZCC")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        boxes->clear();
        if (c.arrange)
            c.arrange();
        if (!c.inTheWay.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(c.inTheWay));
        }
        const QByteArray mainBefore = fileBytes(main);
        const QByteArray currentBefore = fileBytes(current);
        const QByteArray localBefore = fileBytes(local);
        try {
            cc::test::awaitTask(ChangeDatabasePasswords(kLogin, kNewLogin));
            ADD_FAILURE() << "the change did not fail";
        } catch (const PasswordChangeError &error) {
            EXPECT_EQ(error.file(), c.failedFile);
        }
        setPasswordChangeFault({});
        cc::engine::Engine::instance().closeAll();
        if (!c.inTheWay.isEmpty()) {
            ASSERT_TRUE(QDir(c.inTheWay).removeRecursively());
        }
        if (c.inTheWay == stagedPath(current)) {
            // What stood under the new file's name could not be removed with
            // the change: its journal stays, and the next start removes what
            // is left of it.
            EXPECT_TRUE(QFileInfo::exists(replacementJournalPath()));
            recoverMaintenanceLeftovers();
        }
        for (const QString &file : {main, current})
            EXPECT_EQ(loginsOf(file), QStringLiteral("old")) << qPrintable(file);
        EXPECT_EQ(fileBytes(main), mainBefore);
        EXPECT_EQ(fileBytes(current), currentBefore);
        EXPECT_EQ(fileBytes(local), localBefore);
        EXPECT_EQ(LoginPassword(), kLogin);
        EXPECT_EQ(leftOvers(), QStringList{});
        ASSERT_EQ(boxes->messages().size(), 1);
        const QString told = boxes->messages().first().request.text;
        EXPECT_TRUE(told.contains(c.failedFile + QStringLiteral(" could not be changed"))) << qPrintable(told);
        EXPECT_TRUE(told.contains(QStringLiteral("Every database file keeps its old password."))) << qPrintable(told);
    }
}

// Once every new file is ready the change is decided, unless a new file cannot
// take its place: the set is then put back whole, every file keeps its old
// password (byte for byte), nothing of the change is left, and the box says
// so. A change afterwards goes through.
TEST_F(PasswordChangeTest, AFileThatCannotTakeItsPlacePutsTheSetBack)
{
    const QString main = databasePath(DbFile::Main);
    const QString current = databasePath(DbFile::Current);
    const QString local = databasePath(DbFile::MainLocal);
    const struct {
        const char *name;
        FileStep step;
        QString path; // the file the failing step works on
        QString failedFile;
    } cases[] = {
        {"MainZOTA, the first to be set aside", FileStep::SetAside, main, QStringLiteral("MainZOTA.ZCC")},
        {"the current database's new file, after MainZOTA's moved in", FileStep::MoveIn, stagedPath(current),
         QStringLiteral("SvrSumCC.ZCC")},
        {"the local set-up file's new file, the last", FileStep::MoveIn, stagedPath(local),
         QStringLiteral("MainlocalZOTA.ZCC")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        boxes->clear();
        const QByteArray mainBefore = fileBytes(main);
        const QByteArray currentBefore = fileBytes(current);
        const QByteArray localBefore = fileBytes(local);
        setFileStepFault([&c](FileStep step, const QString &on) { return step == c.step && on == c.path; });
        try {
            cc::test::awaitTask(ChangeDatabasePasswords(kLogin, kNewLogin));
            ADD_FAILURE() << "the change did not fail";
        } catch (const PasswordChangeError &error) {
            EXPECT_EQ(error.file(), c.failedFile);
            EXPECT_EQ(error.number(), cc::engine::err::Generic);
        }
        setFileStepFault({});
        EXPECT_FALSE(cc::os::programEnding());
        ASSERT_EQ(boxes->messages().size(), 1);
        const QString told = boxes->messages().first().request.text;
        EXPECT_TRUE(told.startsWith(QStringLiteral("The log-in password was not changed: %1 could not take its place (")
                                        .arg(c.failedFile)))
            << qPrintable(told);
        EXPECT_TRUE(told.endsWith(QStringLiteral("Every database file keeps its old password."))) << qPrintable(told);

        EXPECT_EQ(fileBytes(main), mainBefore);
        EXPECT_EQ(fileBytes(current), currentBefore);
        EXPECT_EQ(fileBytes(local), localBefore);
        EXPECT_EQ(LoginPassword(), kLogin);
        expectEveryFileWith(kLogin);
        EXPECT_EQ(leftOvers(), QStringList{});
    }
    cc::test::awaitTask(ChangeDatabasePasswords(kLogin, kNewLogin));
    expectEveryFileWith(kNewLogin);
    EXPECT_EQ(leftOvers(), QStringList{});
}

// A file an earlier version set aside beside the current database (it may
// hold what the file lost) is neither removed nor overwritten: the change
// does not begin, the box names the file, and every file keeps its old
// password. Once the file is gone the change goes through.
TEST_F(PasswordChangeTest, AFileAnEarlierVersionSetAsideStopsTheChangeBeforeItBegins)
{
    const QString current = databasePath(DbFile::Current);
    writeText(asidePath(current), "older");
    const QByteArray currentBefore = fileBytes(current);
    EXPECT_THROW(cc::test::awaitTask(ChangeDatabasePasswords(kLogin, kNewLogin)), PasswordChangeError);
    ASSERT_EQ(boxes->messages().size(), 1);
    const QString told = boxes->messages().first().request.text;
    EXPECT_TRUE(told.contains(asidePath(current) + QStringLiteral(" stands beside SvrCC/SvrSumCC.ZCC")))
        << qPrintable(told);
    EXPECT_TRUE(told.endsWith(QStringLiteral("Every database file keeps its old password."))) << qPrintable(told);
    EXPECT_EQ(fileBytes(current), currentBefore);
    EXPECT_EQ(fileBytes(asidePath(current)), QByteArray("older"));
    expectEveryFileWith(kLogin);
    EXPECT_EQ(leftOvers(), QStringList{QStringLiteral("SvrSumCC.ZCC.old$")});

    QFile::remove(asidePath(current));
    cc::test::awaitTask(ChangeDatabasePasswords(kLogin, kNewLogin));
    expectEveryFileWith(kNewLogin);
}

// A new file cannot take its place, and the set cannot be put back either:
// nothing may work on files of two passwords, so the program ends (exit code
// 1, no box) with one line naming each file and the password it opens with;
// the next start completes the change and says so.
TEST_F(PasswordChangeTest, APutBackThatFailsTooEndsTheProgramAndTheNextStartCompletesTheChange)
{
    const QString main = databasePath(DbFile::Main);
    const QString current = databasePath(DbFile::Current);
    const struct {
        const char *name;
        FileStep failingStep;
        QString failingOn;
        QString putBackFailsOn; // the file whose rename back fails
        QString told;           // how the line tells the files
    } cases[] = {
        {"MainZOTA's new file cannot leave its place", FileStep::MoveIn, stagedPath(current), main,
         QStringLiteral("MainZOTA.ZCC opens with the new password; SvrSumCC.ZCC opens with the old password; "
                        "MainlocalZOTA.ZCC is its old file")},
        {"the old MainZOTA cannot take its name back", FileStep::SetAside, current, asidePath(main),
         QStringLiteral("MainZOTA.ZCC is missing: its old file MainZOTA.ZCC.old$ opens with the old password, its new "
                        "file MainZOTA.ZCC.new$ with the new one; SvrSumCC.ZCC opens with the old password")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        boxes->clear();
        QString line;
        {
            cc::test::ProgramEndForACase end;
            setFileStepFault([&c](FileStep step, const QString &on) {
                return (step == c.failingStep && on == c.failingOn) || (step == FileStep::PutBack && on == c.putBackFailsOn);
            });
            ::testing::internal::CaptureStderr();
            try {
                cc::test::awaitTask(ChangeDatabasePasswords(kLogin, kNewLogin));
                ADD_FAILURE() << "the change did not fail";
            } catch (const PasswordChangeError &error) {
                EXPECT_EQ(error.number(), cc::engine::err::ProgramEnds);
            }
            line = QString::fromStdString(::testing::internal::GetCapturedStderr());
            setFileStepFault({});
            EXPECT_TRUE(cc::os::programEnding());
            EXPECT_EQ(cc::os::failedEndCode(), 1);
        }
        EXPECT_TRUE(boxes->messages().isEmpty());
        EXPECT_EQ(line.count(QStringLiteral("the change of the log-in password could neither be completed nor undone")),
                  1)
            << qPrintable(line);
        EXPECT_TRUE(line.contains(c.told)) << qPrintable(line);
        EXPECT_TRUE(line.contains(QStringLiteral("The program ends; its next start completes the change.")))
            << qPrintable(line);
        EXPECT_FALSE(line.contains(kNewLogin));
        EXPECT_EQ(LoginPassword(), kLogin);
        EXPECT_TRUE(QFileInfo::exists(replacementJournalPath()));

        // The next start.
        cc::engine::Engine::instance().closeAll();
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(recoverMaintenanceLeftovers().setUnfinished);
        line = QString::fromStdString(::testing::internal::GetCapturedStderr());
        EXPECT_TRUE(line.contains(QStringLiteral("is now complete: MainZOTA.ZCC, SvrSumCC.ZCC open with the new "
                                                 "password.")))
            << qPrintable(line);
        expectEveryFileWith(kNewLogin);
        EXPECT_EQ(leftOvers(), QStringList{});

        // Back to the old password for the next case.
        setLoginPassword(kNewLogin);
        cc::test::awaitTask(ChangeDatabasePasswords(kNewLogin, kLogin));
        setLoginPassword(kLogin);
    }
}

// The same with a folder the system really refuses to change, made so as the
// step that needs it comes. The data folder: the current database cannot be
// set aside; MainZOTA is put back, but the current database's new file cannot
// be removed, so the set's journal stays for a later start; every file keeps
// its old password, and what is written into them afterwards (as the work
// after a log-in from the panel) stays. The program folder: MainZOTA cannot
// be set aside, and the set's journal cannot say it is being undone: the
// program ends; a start while the folder stays unwritable ends before it
// opens a file, and the first start after completes the change.
TEST_F(PasswordChangeTest, AnUnwritableFolderPutsTheChangeBackOrEndsTheProgram)
{
    const QString main = databasePath(DbFile::Main);
    const QString current = databasePath(DbFile::Current);
    cc::test::UnwritableFolder probe;
    if (!probe.make(dataFolderPath()))
        GTEST_SKIP() << "chattr cannot make a folder unwritable here";
    probe.release();

    // The data folder.
    {
        cc::test::UnwritableFolder unwritable;
        setFileStepFault([&](FileStep step, const QString &on) {
            if (step == FileStep::SetAside && on == current)
                unwritable.make(dataFolderPath());
            return false;
        });
        EXPECT_THROW(cc::test::awaitTask(ChangeDatabasePasswords(kLogin, kNewLogin)), PasswordChangeError);
        setFileStepFault({});
        ASSERT_TRUE(unwritable.made());
        ASSERT_EQ(boxes->messages().size(), 1);
        EXPECT_TRUE(boxes->messages().first().request.text.endsWith(
            QStringLiteral("Every database file keeps its old password.")))
            << qPrintable(boxes->messages().first().request.text);
        EXPECT_TRUE(QFileInfo::exists(replacementJournalPath()));
        EXPECT_FALSE(cc::os::programEnding());
        // A start while it stays so: the files stand whole, and it goes on.
        cc::engine::Engine::instance().closeAll();
        EXPECT_FALSE(recoverMaintenanceLeftovers().setUnfinished);
    }
    expectEveryFileWith(kLogin);
    {
        auto written = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(
            current, false, false, openConnectText(mainPassword(kLogin)));
        written->execute(QStringLiteral("CREATE TABLE AfterTheFailure (Code Text(10))"));
        written->close();
    }
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(recoverMaintenanceLeftovers().setUnfinished);
    const QString undone = QString::fromStdString(::testing::internal::GetCapturedStderr());
    EXPECT_TRUE(undone.contains(QStringLiteral("was undone: MainZOTA.ZCC, SvrSumCC.ZCC open with the old password.")))
        << qPrintable(undone);
    expectEveryFileWith(kLogin);
    EXPECT_TRUE(rowCounts(current, mainPassword(kLogin)).contains(QStringLiteral("AfterTheFailure")));
    EXPECT_EQ(leftOvers(), QStringList{});

    // The program folder.
    boxes->clear();
    {
        cc::test::UnwritableFolder unwritable;
        {
            cc::test::ProgramEndForACase end;
            setFileStepFault([&](FileStep step, const QString &on) {
                if (step == FileStep::SetAside && on == main)
                    unwritable.make(cc::settings::Settings::programFolder());
                return false;
            });
            EXPECT_THROW(cc::test::awaitTask(ChangeDatabasePasswords(kLogin, kNewLogin)), PasswordChangeError);
            setFileStepFault({});
            EXPECT_EQ(cc::os::failedEndCode(), 1);
        }
        EXPECT_TRUE(boxes->messages().isEmpty());
        cc::engine::Engine::instance().closeAll();
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(recoverMaintenanceLeftovers().setUnfinished);
        const QString stuck = QString::fromStdString(::testing::internal::GetCapturedStderr());
        EXPECT_TRUE(stuck.contains(QStringLiteral("MainZOTA.ZCC opens with the old password; SvrSumCC.ZCC opens with "
                                                  "the old password")))
            << qPrintable(stuck);
        EXPECT_TRUE(stuck.contains(QStringLiteral("No database file is opened: the program ends, and its next start "
                                                  "tries again.")))
            << qPrintable(stuck);
        EXPECT_FALSE(stuck.contains(QStringLiteral("Please delete")));
    }
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(recoverMaintenanceLeftovers().setUnfinished);
    const QString completed = QString::fromStdString(::testing::internal::GetCapturedStderr());
    EXPECT_TRUE(completed.contains(QStringLiteral("is now complete: MainZOTA.ZCC, SvrSumCC.ZCC open with the new "
                                                  "password.")))
        << qPrintable(completed);
    expectEveryFileWith(kNewLogin);
    EXPECT_TRUE(rowCounts(current, mainPassword(kNewLogin)).contains(QStringLiteral("AfterTheFailure")));
    EXPECT_EQ(leftOvers(), QStringList{});
}

// The program's end begins as a step runs (the window of the real process
// holds between steps instead). Before the new files are all ready, the step
// is refused what it writes, or the next step does not begin: the change is
// undone and ends with the end's refusal, no failure. Once they are ready, the
// change is completed.
TEST_F(PasswordChangeTest, TheProgramsEndUndoesTheChangeUntilItsNewFilesAreReadyThenLetsItComplete)
{
    const QString main = databasePath(DbFile::Main);
    const QString current = databasePath(DbFile::Current);
    const QString local = databasePath(DbFile::MainLocal);
    // The end begins as the change asks about the step of that file.
    const auto endAtChangeStep = [](PasswordChangeStep at, QString path) {
        return std::function<void()>([=] {
            setPasswordChangeFault([=](PasswordChangeStep step, const QString &on) {
                if (step == at && on == path)
                    cc::os::beginProgramEnd();
                return false;
            });
        });
    };
    const struct {
        const char *name;
        std::function<void()> arrange; // begins the end at the moment of the case
        bool completes;
    } cases[] = {
        {"as the current database is held", endAtChangeStep(PasswordChangeStep::Hold, current), false},
        {"as MainZOTA's new file takes its row", endAtChangeStep(PasswordChangeStep::ReKey, stagedPath(main)), false},
        {"as the local set-up file's new file is verified",
         endAtChangeStep(PasswordChangeStep::Verify, stagedPath(local)), false},
        {"as MainZOTA is set aside for its new file",
         [&] {
             setFileStepFault([&](FileStep step, const QString &on) {
                 if (step == FileStep::SetAside && on == main)
                     cc::os::beginProgramEnd();
                 return false;
             });
         },
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        boxes->clear();
        {
            cc::test::ProgramEndForACase end;
            c.arrange();
            try {
                EXPECT_EQ(cc::test::awaitTask(ChangeDatabasePasswords(kLogin, kNewLogin)),
                          (QStringList{QStringLiteral("MainZOTA.ZCC"), QStringLiteral("SvrSumCC.ZCC")}));
                EXPECT_TRUE(c.completes) << "the change was not cut";
            } catch (const PasswordChangeError &error) {
                EXPECT_FALSE(c.completes);
                EXPECT_EQ(error.number(), cc::engine::err::ProgramEnds);
            }
            setFileStepFault({});
            setPasswordChangeFault({});
        }
        cc::engine::Engine::instance().closeAll();
        expectEveryFileWith(c.completes ? kNewLogin : kLogin);
        EXPECT_EQ(LoginPassword(), c.completes ? kNewLogin : kLogin);
        EXPECT_EQ(leftOvers(), QStringList{});
        EXPECT_TRUE(boxes->messages().isEmpty());
        if (c.completes) {
            setLoginPassword(kNewLogin);
            cc::test::awaitTask(ChangeDatabasePasswords(kNewLogin, kLogin));
            setLoginPassword(kLogin);
        }
    }
}

// A kill (or a power cut) at any point of the change, in a child of the test
// program: each step of the change and each file step in turn. The next start
// leaves every file with one password, the old one until the new files were
// all ready and the new one after, says which in one line, and leaves nothing
// of the change behind.
TEST_F(PasswordChangeTest, AKillAtAnyPointLeavesEveryFileWithOnePasswordOnceTheNextStartHasRun)
{
    if (inKilledChild())
        runTheChangeUntilItsKill(qEnvironmentVariableIntValue(kKillAtVariable));

    const QString folder = cc::settings::Settings::programFolder();
    QTemporaryDir installation;
    ASSERT_NO_FATAL_FAILURE(copyTree(folder, installation.path()));
    int kills = 0;
    bool killedBeforeAndAfterTheCommit[2] = {false, false};
    for (int at = 1; at < 100; ++at) {
        SCOPED_TRACE(at);
        ASSERT_TRUE(QDir(dataFolderPath()).removeRecursively());
        ASSERT_NO_FATAL_FAILURE(copyTree(installation.path(), folder));
        QProcessEnvironment variables;
        variables.insert(QLatin1String(kKillAtVariable), QString::number(at));
        variables.insert(QLatin1String(kFolderVariable), folder);
        const cc::test::ChildRun child = cc::test::runThisTestInAChild(variables, cc::test::serverWait(60000));
        ASSERT_TRUE(child.finished);
        if (child.exitCode == kChangeEndedFirst)
            break;
        ASSERT_EQ(child.exitCode, 0) << qPrintable(child.output);
        const QString killedAt = cc::test::KillAtPoint::killedAt(child.output);
        SCOPED_TRACE(qPrintable(killedAt));
        ++kills;
        // Only the swap of the new files moves files, and it begins once they are all ready.
        const bool committed = killedAt.contains(QStringLiteral("file step"));
        killedBeforeAndAfterTheCommit[committed] = true;

        ::testing::internal::CaptureStderr();
        recoverMaintenanceLeftovers();
        const QString line = QString::fromStdString(::testing::internal::GetCapturedStderr());
        EXPECT_EQ(line.count(QStringLiteral("a change of the log-in password was cut short")), 1) << qPrintable(line);
        EXPECT_TRUE(line.contains(committed ? QStringLiteral("is now complete: MainZOTA.ZCC, SvrSumCC.ZCC open with "
                                                             "the new password.")
                                            : QStringLiteral("was undone: MainZOTA.ZCC, SvrSumCC.ZCC open with the old "
                                                             "password.")))
            << qPrintable(line);
        expectEveryFileWith(committed ? kNewLogin : kLogin);
        EXPECT_EQ(leftOvers(), QStringList{});
    }
    EXPECT_GE(kills, 15);
    EXPECT_TRUE(killedBeforeAndAfterTheCommit[0] && killedBeforeAndAfterTheCommit[1]);
}

TEST_F(PasswordChangeTest, AFileLeftUnderTheNameOfANewFileIsReplaced)
{
    QFile file(stagedPath(databasePath(DbFile::Main)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("left by something else");
    file.close();
    cc::test::awaitTask(ChangeDatabasePasswords(kLogin, kNewLogin));
    expectEveryFileWith(kNewLogin);
    EXPECT_EQ(leftOvers(), QStringList{});
}

// An earlier version kept copies beside the files, and left them when it was
// cut short: each start names them and leaves them, and a change goes on
// beside them.
TEST_F(PasswordChangeTest, CopiesAnEarlierVersionKeptAreNamedAtEachStartAndLeft)
{
    const QStringList copies{databasePath(DbFile::Main) + QStringLiteral(".keyback"),
                             databasePath(DbFile::Main) + QStringLiteral(".keyback2"),
                             databasePath(DbFile::Current) + QStringLiteral(".newkey"),
                             databasePath(DbFile::Current) + QStringLiteral(".newkey-journal")};
    for (const QString &copy : copies) {
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept by an earlier version");
    }
    for (int start = 0; start < 2; ++start) {
        ::testing::internal::CaptureStderr();
        recoverMaintenanceLeftovers();
        const QString line = QString::fromStdString(::testing::internal::GetCapturedStderr());
        EXPECT_TRUE(
            line.contains(QStringLiteral("what a change of the log-in password of an earlier version left: "
                                         "MainZOTA.ZCC.keyback, MainZOTA.ZCC.keyback2, SvrCC/SvrSumCC.ZCC.newkey, "
                                         "SvrCC/SvrSumCC.ZCC.newkey-journal (")))
            << qPrintable(line);
        // A copy with the engine's journal beside it was cut while it was written.
        EXPECT_TRUE(line.contains(QStringLiteral("SvrCC/SvrSumCC.ZCC.newkey is unfinished, and "
                                                 "SvrCC/SvrSumCC.ZCC.newkey-journal holds what undoes it")))
            << qPrintable(line);
    }
    cc::test::awaitTask(ChangeDatabasePasswords(kLogin, kNewLogin));
    expectEveryFileWith(kNewLogin);
    for (const QString &copy : copies)
        EXPECT_EQ(fileBytes(copy), QByteArray("kept by an earlier version")) << qPrintable(copy);
}

TEST_F(PasswordChangeTest, WithoutACurrentDatabaseMainZotaAloneIsReKeyedAndTheLogInFollows)
{
    QFile::remove(databasePath(DbFile::Current));
    EXPECT_EQ(cc::test::awaitTask(ChangeDatabasePasswords(kLogin, kNewLogin)),
              QStringList{QStringLiteral("MainZOTA.ZCC")});
    EXPECT_EQ(openWith(databasePath(DbFile::Main), mainPassword(kNewLogin)), 0);
    EXPECT_EQ(LoginPassword(), kNewLogin);
    EXPECT_EQ(storedValue(DbFile::MainLocal, QStringLiteral("AutoLoginPassword")), kNewLogin);
}

} // namespace password_change_test
