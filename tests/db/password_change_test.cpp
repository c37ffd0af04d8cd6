// The change of the log-in password: both main files re-keyed or neither,
// the live files replaced only by verified new files, and on any failure the
// live files and their copies kept with the old password and named.
#include "db/ComputerSetup.h"
#include "db/MaintenanceFiles.h"
#include "db/Openers.h"
#include "db/PasswordChange.h"
#include "db/ComputerSetupTable.h"

#include "support/DbFilesTestSupport.h"

#include "platform/engine/Recordset.h"
#include "platform/os/PostedTurn.h"
#include "support/AwaitTask.h"
#include "support/ProgramEndForACase.h"

#include <QDir>

namespace password_change_test {

using namespace cc::db;
using namespace cc::db::test;

namespace {

const QString kNewLogin = QStringLiteral("op2");

class PasswordChangeTest : public DbFilesTest {
protected:
    void SetUp() override
    {
        DbFilesTest::SetUp();
        // An installation: MainZOTA with its set-up row (bypass off), the
        // current database, a history file, and the local row (bypass on).
        cc::test::awaitTask(OpenMainFile());
        CreateComputerSetupTable();
        programDatabases().SetupDatabase->execute(QStringLiteral(
            "INSERT INTO ComputerSetup (ComputerSetupCalender, ShowMasterServer, AutoLoginPassword) VALUES (2, 0, ' ')"));
        SlotDatabases slot;
        cc::test::awaitTask(OpenFileCustomerOnlineTRN(slot));
        slot.TrnDatabase->execute(QStringLiteral("CREATE TABLE Customer (Code Text(10))"));
        OpenFileHistoryTRN(slot, QStringLiteral("2030"));
        cc::test::awaitTask(ReadLocalComputerSetup());
        setLoginPassword(kLogin);
        setLocalBypass(1);
        cc::engine::Engine::instance().closeAll();
        historyBefore = fileBytes(databasePath(DbFile::History, u"2030"));
    }

    void TearDown() override
    {
        setFileStepFault({});
        setPasswordChangeFault({});
        DbFilesTest::TearDown();
    }

    static void setLocalBypass(int bypass)
    {
        OpenMainLocal();
        const auto row = programDatabases().SetupDatabase->openRecordset(QStringLiteral("ComputerSetup"));
        row->moveFirst();
        row->edit();
        row->setValue(QStringLiteral("ShowMasterServer"), bypass);
        row->update();
        row->close();
    }

    static QString storedPassword(DbFile file, const QString &password)
    {
        auto database = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(
            databasePath(file), false, false,
            openConnectText(file == DbFile::MainLocal ? localPassword() : password));
        const auto row = database->openRecordset(QStringLiteral("ComputerSetup"));
        row->moveFirst();
        const QString value = row->value(QStringLiteral("AutoLoginPassword")).toString();
        database->close();
        return value;
    }

    // The working files of a change (copies, new files, staged and aside
    // names, journals) in both folders.
    static QStringList leftOvers()
    {
        QStringList found;
        for (const QString &dir : {cc::settings::Settings::programFolder(), dataFolderPath()})
            found << QDir(dir).entryList({QStringLiteral("*.keyback*"), QStringLiteral("*.newkey"),
                                          QStringLiteral("*.new$"), QStringLiteral("*.old$"), QStringLiteral("*-journal")},
                                         QDir::Files, QDir::Name);
        return found;
    }

    QByteArray historyBefore;
};

} // namespace

TEST_F(PasswordChangeTest, BothMainFilesAreReKeyedAndTheHistoryFilesAreNotTouched)
{
    const QStringList changed = cc::test::awaitTask(ChangeDatabasePasswords(kLogin, kNewLogin));
    EXPECT_EQ(changed, (QStringList{QStringLiteral("MainZOTA.ZCC"), QStringLiteral("SvrSumCC.ZCC")}));

    for (DbFile file : {DbFile::Main, DbFile::Current}) {
        EXPECT_EQ(openWith(databasePath(file), mainPassword(kNewLogin)), 0);
        EXPECT_EQ(openWith(databasePath(file), mainPassword(kLogin)), cc::engine::err::NotValidPassword);
    }
    EXPECT_EQ(fileBytes(databasePath(DbFile::History, u"2030")), historyBefore);
    EXPECT_EQ(LoginPassword(), kNewLogin);
    // The bypass of the local row needs the password; MainZOTA's row has it off.
    EXPECT_EQ(storedPassword(DbFile::Main, mainPassword(kNewLogin)), QStringLiteral(" "));
    EXPECT_EQ(storedPassword(DbFile::MainLocal, {}), kNewLogin);
    EXPECT_TRUE(leftOvers().isEmpty()) << qPrintable(leftOvers().join(u' '));
    EXPECT_TRUE(boxes->messages().isEmpty());

    // The openers open the re-keyed files with the new log-in.
    SlotDatabases slot;
    cc::test::awaitTask(OpenFileCustomerOnline(slot));
    EXPECT_TRUE(slot.DepoDatabase->tableExists(QStringLiteral("Customer")));
}

TEST_F(PasswordChangeTest, WhenAnyStepFailsBothMainFilesAndTheirCopiesKeepTheOldPassword)
{
    const QString main = databasePath(DbFile::Main);
    const QString current = databasePath(DbFile::Current);
    const QString mainCopy = main + QStringLiteral(".keyback");
    const QString currentCopy = current + QStringLiteral(".keyback");
    auto fileStepFails = [](FileStep failing, QString path) {
        setFileStepFault([=](FileStep step, const QString &on) { return step == failing && on == path; });
    };
    auto changeStepFails = [](PasswordChangeStep failing, QString path) {
        setPasswordChangeFault([=](PasswordChangeStep step, const QString &on) { return step == failing && on == path; });
    };
    const struct {
        const char *name;
        std::function<void()> arrange;
        QString failedFile;
        QStringList copies;  // the copies kept beside the live files
    } cases[] = {
        {"the current database is held open by a connection",
         [] {
             static SlotDatabases holder;
             cc::test::awaitTask(OpenFileCustomerOnline(holder));
         },
         QStringLiteral("SvrSumCC.ZCC"), {}},
        {"the copy of the current database cannot be made", [&] { fileStepFails(FileStep::CopyFile, current); },
         QStringLiteral("SvrSumCC.ZCC"), {mainCopy}},
        {"MainZOTA's new file cannot be made", [&] { fileStepFails(FileStep::CopyFile, mainCopy); },
         QStringLiteral("MainZOTA.ZCC"), {mainCopy, currentCopy}},
        {"the current database's new file cannot be re-keyed",
         [&] { changeStepFails(PasswordChangeStep::ReKey, current + QStringLiteral(".newkey")); },
         QStringLiteral("SvrSumCC.ZCC"), {mainCopy, currentCopy}},
        {"the current database's new file lost a row before its re-key",
         [&] {
             auto live = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(
                 current, false, false, openConnectText(mainPassword()));
             live->execute(QStringLiteral("INSERT INTO Customer (Code) VALUES ('C1')"));
             live->close();
             setPasswordChangeFault([=](PasswordChangeStep step, const QString &on) {
                 if (step == PasswordChangeStep::ReKey && on == current + QStringLiteral(".newkey")) {
                     auto fresh = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(
                         on, false, false, openConnectText(mainPassword()));
                     fresh->execute(QStringLiteral("DELETE FROM Customer"));
                     fresh->close();
                 }
                 return false;
             });
         },
         QStringLiteral("SvrSumCC.ZCC"), {mainCopy, currentCopy}},
        {"the current database's new file cannot take its place after MainZOTA's did",
         [&] { fileStepFails(FileStep::MoveIn, current + QStringLiteral(".newkey")); },
         QStringLiteral("SvrSumCC.ZCC"), {mainCopy, currentCopy}},
        {"the local set-up row cannot be written after both re-keys",
         [] {
             OpenMainLocal();
             programDatabases().SetupDatabase->execute(QStringLiteral("DROP TABLE ComputerSetup"));
             cc::engine::Engine::instance().closeAll();
         },
         QStringLiteral("MainlocalZOTA.ZCC"), {mainCopy, currentCopy}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        boxes->clear();
        c.arrange();
        const QByteArray mainBefore = fileBytes(main);
        const QByteArray currentBefore = fileBytes(current);
        try {
            cc::test::awaitTask(ChangeDatabasePasswords(kLogin, kNewLogin));
            ADD_FAILURE() << "the change did not fail";
        } catch (const PasswordChangeError &error) {
            EXPECT_EQ(error.file(), c.failedFile);
        }
        setFileStepFault({});
        setPasswordChangeFault({});
        cc::engine::Engine::instance().closeAll();
        for (const QString &file : QStringList{main, current} + c.copies) {
            EXPECT_EQ(openWith(file, mainPassword(kLogin)), 0) << qPrintable(file);
            EXPECT_EQ(openWith(file, mainPassword(kNewLogin)), cc::engine::err::NotValidPassword) << qPrintable(file);
        }
        EXPECT_EQ(fileBytes(main), mainBefore);
        EXPECT_EQ(fileBytes(current), currentBefore);
        EXPECT_EQ(LoginPassword(), kLogin);
        QStringList copyNames;
        for (const QString &copy : c.copies)
            copyNames << QFileInfo(copy).fileName();
        EXPECT_EQ(leftOvers(), copyNames);
        ASSERT_EQ(boxes->messages().size(), 1);
        const QString told = boxes->messages().first().request.text;
        EXPECT_TRUE(told.contains(c.failedFile)) << qPrintable(told);
        EXPECT_TRUE(told.contains(QStringLiteral("keeps its old password"))) << qPrintable(told);
        for (const QString &name : copyNames)
            EXPECT_TRUE(told.contains(name)) << qPrintable(told);
        for (const QString &copy : c.copies)
            QFile::remove(copy);
    }
}

TEST_F(PasswordChangeTest, AFileThatCannotBePutBackStaysBesideItsCopyAndTheMessageSaysWhich)
{
    const QString main = databasePath(DbFile::Main);
    const QString mainCopy = main + QStringLiteral(".keyback");
    // The local row fails after both files took their places; MainZOTA's put-back
    // copy (the second copy made from its kept copy) fails too.
    setPasswordChangeFault([](PasswordChangeStep step, const QString &) { return step == PasswordChangeStep::LocalRow; });
    int copiesOfMainCopy = 0;
    setFileStepFault([&](FileStep step, const QString &on) {
        return step == FileStep::CopyFile && on == mainCopy && ++copiesOfMainCopy == 2;
    });
    EXPECT_THROW(cc::test::awaitTask(ChangeDatabasePasswords(kLogin, kNewLogin)), PasswordChangeError);
    setFileStepFault({});
    setPasswordChangeFault({});
    cc::engine::Engine::instance().closeAll();

    // Nothing is lost: the live file has the new password, its copy the old one.
    EXPECT_EQ(openWith(main, mainPassword(kNewLogin)), 0);
    EXPECT_EQ(openWith(mainCopy, mainPassword(kLogin)), 0);
    EXPECT_EQ(openWith(databasePath(DbFile::Current), mainPassword(kLogin)), 0);
    EXPECT_EQ(leftOvers(), (QStringList{QStringLiteral("MainZOTA.ZCC.keyback"), QStringLiteral("SvrSumCC.ZCC.keyback")}));
    ASSERT_EQ(boxes->messages().size(), 1);
    const QString told = boxes->messages().first().request.text;
    EXPECT_TRUE(told.contains(QStringLiteral("MainZOTA.ZCC could not be put back"))) << qPrintable(told);
    EXPECT_TRUE(told.contains(QStringLiteral("its copy MainZOTA.ZCC.keyback keeps the old one"))) << qPrintable(told);
    EXPECT_FALSE(told.contains(QStringLiteral("Every database file keeps its old password"))) << qPrintable(told);
}

// The program's end begins as a step runs (the window of the real process
// holds between steps instead): the step is refused what it writes, or the
// next step does not begin. What was replaced is put back, the copies of the
// files as they were go, and the change ends with the end's refusal, no failure.
TEST_F(PasswordChangeTest, TheProgramsEndCutsTheChangeAndLeavesNoCopyOfAFileAsItWas)
{
    const QString main = databasePath(DbFile::Main);
    const QString current = databasePath(DbFile::Current);
    const QString mainCopy = main + QStringLiteral(".keyback");
    const struct {
        const char *name;
        PasswordChangeStep step;
        QString path;      // the file the step works on as the end begins
        bool putBackFails; // MainZOTA's put-back copy fails (it was moved in)
        QString left;      // the live file left with the new password
    } cases[] = {
        {"as the current database is held", PasswordChangeStep::Hold, current, false, {}},
        {"as MainZOTA's new file is re-keyed", PasswordChangeStep::ReKey, main + QStringLiteral(".newkey"), false, {}},
        {"as the current database's new file is verified", PasswordChangeStep::Verify,
         current + QStringLiteral(".newkey"), false, {}},
        {"as the local row is written", PasswordChangeStep::LocalRow, databasePath(DbFile::MainLocal), false, {}},
        {"as the local row is written, and MainZOTA cannot be put back", PasswordChangeStep::LocalRow,
         databasePath(DbFile::MainLocal), true, main},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        cc::test::ProgramEndForACase end;
        setPasswordChangeFault([&c](PasswordChangeStep step, const QString &on) {
            if (step == c.step && on == c.path)
                cc::os::beginProgramEnd();
            return false;
        });
        int copiesOfMainCopy = 0;
        setFileStepFault([&](FileStep step, const QString &on) {
            return c.putBackFails && step == FileStep::CopyFile && on == mainCopy && ++copiesOfMainCopy == 2;
        });
        try {
            cc::test::awaitTask(ChangeDatabasePasswords(kLogin, kNewLogin));
            ADD_FAILURE() << "the change was not cut";
        } catch (const PasswordChangeError &error) {
            EXPECT_EQ(error.number(), cc::engine::err::ProgramEnds);
        }
        setFileStepFault({});
        setPasswordChangeFault({});
        cc::engine::Engine::instance().closeAll();
        for (const QString &file : {main, current}) {
            const QString password = mainPassword(file == c.left ? kNewLogin : kLogin);
            EXPECT_EQ(openWith(file, password), 0) << qPrintable(file);
        }
        EXPECT_EQ(LoginPassword(), kLogin);
        if (c.left.isEmpty()) {
            EXPECT_TRUE(leftOvers().isEmpty()) << qPrintable(leftOvers().join(u' '));
        } else {
            EXPECT_EQ(leftOvers(), QStringList{QStringLiteral("MainZOTA.ZCC.keyback")});
            EXPECT_EQ(openWith(mainCopy, mainPassword(kLogin)), 0);
            // As the operator would, before the next case: the copy back in place.
            copyFileOver(mainCopy, main);
            QFile::remove(mainCopy);
        }
    }
}

TEST_F(PasswordChangeTest, ACopyKeptByAnEarlierChangeIsNeverOverwritten)
{
    const QString earlier = databasePath(DbFile::Main) + QStringLiteral(".keyback");
    QFile file(earlier);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("kept by an earlier change");
    file.close();
    cc::test::awaitTask(ChangeDatabasePasswords(kLogin, kNewLogin));
    EXPECT_EQ(fileBytes(earlier), QByteArray("kept by an earlier change"));
    EXPECT_EQ(leftOvers(), QStringList{QStringLiteral("MainZOTA.ZCC.keyback")});
    EXPECT_EQ(openWith(databasePath(DbFile::Main), mainPassword(kNewLogin)), 0);
}

TEST_F(PasswordChangeTest, WithoutACurrentDatabaseMainZotaAloneIsReKeyedAndTheLogInFollows)
{
    QFile::remove(databasePath(DbFile::Current));
    EXPECT_EQ(cc::test::awaitTask(ChangeDatabasePasswords(kLogin, kNewLogin)),
              QStringList{QStringLiteral("MainZOTA.ZCC")});
    EXPECT_EQ(openWith(databasePath(DbFile::Main), mainPassword(kNewLogin)), 0);
    EXPECT_EQ(LoginPassword(), kNewLogin);
    EXPECT_EQ(storedPassword(DbFile::MainLocal, {}), kNewLogin);
}

} // namespace password_change_test
