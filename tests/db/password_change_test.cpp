#include "db/ComputerSetup.h"
#include "db/Openers.h"
#include "db/PasswordChange.h"

#include "DbFilesTestSupport.h"

#include "platform/db/Recordset.h"
#include "support/AwaitTask.h"

#include <QDir>

using namespace cc::dbaccess;
using namespace cc::dbaccess::test;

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
        programDatabases().SetupDatabase->execute(computerSetupTableSql()[0]);
        programDatabases().SetupDatabase->execute(QStringLiteral(
            "INSERT INTO ComputerSetup (ComputerSetupCalender, ShowMasterServer, AutoLoginPassword) VALUES (2, 0, ' ')"));
        SlotDatabases slot;
        cc::test::awaitTask(OpenFileCustomerOnlineTRN(slot));
        slot.TrnDatabase->execute(QStringLiteral("CREATE TABLE Customer (Code Text(10))"));
        OpenFileHistoryTRN(slot, QStringLiteral("2030"));
        cc::test::awaitTask(ReadLocalComputerSetup());
        setLoginPassword(kLogin);
        setLocalBypass(1);
        cc::db::Engine::instance().closeAll();
        historyBefore = fileBytes(databasePath(DbFile::History, u"2030"));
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
        auto database = cc::db::Engine::instance().defaultWorkspace()->openDatabase(
            databasePath(file), false, false,
            openConnectText(file == DbFile::MainLocal ? localPassword() : password));
        const auto row = database->openRecordset(QStringLiteral("ComputerSetup"));
        row->moveFirst();
        const QString value = row->value(QStringLiteral("AutoLoginPassword")).toString();
        database->close();
        return value;
    }

    static QStringList leftOvers()
    {
        QStringList found;
        for (const QString &dir : {cc::platform::Settings::programFolder(), dataFolderPath()})
            found << QDir(dir).entryList({QStringLiteral("*.keyback"), QStringLiteral("*-journal")}, QDir::Files);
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
        EXPECT_EQ(openWith(databasePath(file), mainPassword(kLogin)), cc::db::err::NotValidPassword);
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

TEST_F(PasswordChangeTest, WhenAnyStepFailsNeitherMainFileChangesAndTheOperatorIsTold)
{
    const struct {
        const char *name;
        std::function<void()> arrange;
        QString failedFile;
    } cases[] = {
        {"the current database is held open by a connection",
         [] {
             static SlotDatabases holder;
             cc::test::awaitTask(OpenFileCustomerOnline(holder));
         },
         QStringLiteral("SvrSumCC.ZCC")},
        {"the local set-up row cannot be written after both re-keys",
         [] {
             OpenMainLocal();
             programDatabases().SetupDatabase->execute(QStringLiteral("DROP TABLE ComputerSetup"));
             cc::db::Engine::instance().closeAll();
         },
         QStringLiteral("MainlocalZOTA.ZCC")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        boxes->clear();
        c.arrange();
        const QByteArray mainBefore = fileBytes(databasePath(DbFile::Main));
        try {
            cc::test::awaitTask(ChangeDatabasePasswords(kLogin, kNewLogin));
            ADD_FAILURE() << "the change did not fail";
        } catch (const PasswordChangeError &error) {
            EXPECT_EQ(error.file(), c.failedFile);
        }
        cc::db::Engine::instance().closeAll();
        for (DbFile file : {DbFile::Main, DbFile::Current}) {
            EXPECT_EQ(openWith(databasePath(file), mainPassword(kLogin)), 0);
            EXPECT_EQ(openWith(databasePath(file), mainPassword(kNewLogin)), cc::db::err::NotValidPassword);
        }
        EXPECT_EQ(fileBytes(databasePath(DbFile::Main)), mainBefore);
        EXPECT_EQ(LoginPassword(), kLogin);
        EXPECT_TRUE(leftOvers().isEmpty()) << qPrintable(leftOvers().join(u' '));
        ASSERT_EQ(boxes->messages().size(), 1);
        const QString told = boxes->messages().first().request.text;
        EXPECT_TRUE(told.contains(c.failedFile)) << qPrintable(told);
        EXPECT_TRUE(told.contains(QStringLiteral("keeps its old password"))) << qPrintable(told);
    }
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
