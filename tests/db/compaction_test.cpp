// Compaction of a database file: rows and password kept, the file never lost;
// a file the server made gives its free pages back in place, an older one is
// copied when enough of its pages are free; a compaction whose time is up
// leaves the file as it was.
#include "MaintenanceTestSupport.h"

#include "db/Compaction.h"
#include "db/FileCreation.h"
#include "db/MaintenanceRecovery.h"

#include "platform/engine/FileConnection.h"
#include "platform/engine/FreePages.h"

#include <sys/stat.h>

namespace cc::db::test {
namespace compaction_test {

namespace {

// Adds a spare table of about `pages` pages to the file and drops it again:
// that many free pages, the file's rows as they were.
void freePagesIn(const QString &path, const QString &password, int pages)
{
    auto db = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(path, false, false,
                                                                          openConnectText(password));
    db->execute(QStringLiteral("CREATE TABLE Spare (Body Memo)"));
    for (int i = 0; i < pages; ++i)
        db->execute(QStringLiteral("INSERT INTO Spare (Body) VALUES (?)"), {QString(900, QLatin1Char('s'))});
    db->execute(QStringLiteral("DROP TABLE Spare"));
    db->close();
    cc::engine::Engine::instance().closeAll();
}

// The file's free pages and whether it gives them back in place.
cc::engine::FileSpace spaceOf(const QString &path, const QString &password)
{
    auto db = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(path, false, false,
                                                                          openConnectText(password));
    const cc::engine::FileSpace space = cc::engine::fileSpaceOf(cc::engine::FileConnection::find(path)->db());
    db->close();
    cc::engine::Engine::instance().closeAll();
    return space;
}

quint64 inodeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? quint64(info.st_ino) : 0;
}

class Compaction : public DbFilesTest {
protected:
    // Files made before the server made them in incremental mode, each with
    // enough free pages to be worth a copy.
    void SetUp() override
    {
        DbFilesTest::SetUp();
        MakeDataFolder();
        current = databasePath(DbFile::Current);
        history = databasePath(DbFile::History, QStringLiteral("2031"));
        makeFile(current, mainPassword(), {QStringLiteral("PendingOrderZCC"), QStringLiteral("ServerMasterCustomerZCC")});
        makeFile(history, localPassword(), {QStringLiteral("RecordCard2031ZCC")}, 5);
        freePagesIn(current, mainPassword(), 100);
        freePagesIn(history, localPassword(), 100);
    }

    const QMap<QString, int> currentRows{{QStringLiteral("PendingOrderZCC"), 3},
                                         {QStringLiteral("ServerMasterCustomerZCC"), 3}};
    QString current;
    QString history;
};

TEST_F(Compaction, KeepsRowsAndPasswordAndLeavesNoWorkingFile)
{
    const quint64 inode = inodeOf(current);
    CompactDatabaseFile(QStringLiteral("SvrCC"), QStringLiteral("SvrSumCC.ZCC"), 1);
    CompactDatabaseFile(QStringLiteral("SvrCC"), QStringLiteral("SvTrnCC2031.ZCC"), 7);

    EXPECT_EQ(rowCounts(current, mainPassword()), currentRows);
    EXPECT_EQ(rowCounts(history, localPassword()), (QMap<QString, int>{{QStringLiteral("RecordCard2031ZCC"), 5}}));
    EXPECT_EQ(filesIn(dataFolderPath()), (QStringList{QStringLiteral("SvTrnCC2031.ZCC"), QStringLiteral("SvrSumCC.ZCC")}));
    // Copied: a new file in incremental mode took the old one's place.
    EXPECT_NE(inodeOf(current), inode);
    const cc::engine::FileSpace space = spaceOf(current, mainPassword());
    EXPECT_EQ(space.freePages, 0);
    EXPECT_EQ(space.mode, cc::engine::FreePageMode::Incremental);
}

TEST_F(Compaction, AFileTheServerMadeGivesItsFreePagesBackInPlace)
{
    const QString made = databasePath(DbFile::History, QStringLiteral("2032"));
    CreateDatabaseIfMissing(made, PasswordFamily::Local);
    {
        auto db = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(made, false, false,
                                                                              openConnectText(localPassword()));
        db->execute(QStringLiteral("CREATE TABLE RecordCard2032ZCC (Code Text(20), Qty Long)"));
        db->execute(QStringLiteral("INSERT INTO RecordCard2032ZCC (Code, Qty) VALUES ('C1', 1)"));
        db->close();
        cc::engine::Engine::instance().closeAll();
    }
    freePagesIn(made, localPassword(), 100);
    const cc::engine::FileSpace before = spaceOf(made, localPassword());
    ASSERT_EQ(before.mode, cc::engine::FreePageMode::Incremental);
    ASSERT_GE(before.freePages, 100);
    const quint64 inode = inodeOf(made);

    CompactDatabaseFile(QStringLiteral("SvrCC"), QStringLiteral("SvTrnCC2032.ZCC"), 7);

    EXPECT_EQ(inodeOf(made), inode);
    const cc::engine::FileSpace after = spaceOf(made, localPassword());
    EXPECT_EQ(after.freePages, 0);
    EXPECT_EQ(after.pages, before.pages - before.freePages);
    EXPECT_EQ(rowCounts(made, localPassword()), (QMap<QString, int>{{QStringLiteral("RecordCard2032ZCC"), 1}}));
    EXPECT_FALSE(filesIn(dataFolderPath()).contains(QStringLiteral("$$$SvTrnCC2032.ZCC")));
}

// A compaction with no time left leaves the file as it was, and begins
// nothing: the next compaction of the file, with time, compacts it, whether
// it gives its pages back in place or is an older file to be copied.
TEST_F(Compaction, WithNoTimeLeftTheFileStaysAsItWasUntilTheNextOne)
{
    struct Case {
        const char *name;
        bool madeByTheServer;
        bool compactedNextTime;
    };
    for (const Case &c : {Case{"older file", false, true}, Case{"file the server made", true, true}}) {
        SCOPED_TRACE(c.name);
        const QString fileName = QStringLiteral("SvTrnCC20%1.ZCC").arg(40 + int(c.madeByTheServer));
        const QString path = QDir(dataFolderPath()).filePath(fileName);
        if (c.madeByTheServer)
            CreateDatabaseIfMissing(path, PasswordFamily::Local);
        else
            makeFile(path, localPassword(), {});
        freePagesIn(path, localPassword(), 100);
        const QByteArray before = fileBytes(path);

        CompactDatabaseFile(QStringLiteral("SvrCC"), fileName, 7, QDeadlineTimer(0));
        EXPECT_EQ(fileBytes(path), before);
        EXPECT_FALSE(filesIn(dataFolderPath()).contains(QStringLiteral("$$$") + fileName));

        CompactDatabaseFile(QStringLiteral("SvrCC"), fileName, 7);
        EXPECT_EQ(spaceOf(path, localPassword()).freePages == 0, c.compactedNextTime);
    }
}

TEST_F(Compaction, AFailedStepLeavesTheFileOpeningWithItsRows)
{
    for (FileStep step : {FileStep::SetAside, FileStep::MoveIn}) {
        SCOPED_TRACE(int(step));
        InjectedFault fault(failing(step));
        EXPECT_THROW(CompactDatabaseFile(QStringLiteral("SvrCC"), QStringLiteral("SvrSumCC.ZCC"), 1), FileStepError);
        EXPECT_EQ(rowCounts(current, mainPassword()), currentRows);
        EXPECT_EQ(filesIn(dataFolderPath()),
                  (QStringList{QStringLiteral("SvTrnCC2031.ZCC"), QStringLiteral("SvrSumCC.ZCC")}));
    }
}

TEST_F(Compaction, AFailedEngineCompactionLeavesTheFileAsItWas)
{
    const QByteArray before = fileBytes(current);
    auto held = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(current, false, false,
                                                                            openConnectText(mainPassword()));
    EXPECT_EQ(errorOf([&] { CompactDatabaseFile(QStringLiteral("SvrCC"), QStringLiteral("SvrSumCC.ZCC"), 1); }),
              cc::engine::err::FileInUse);
    held->close();
    EXPECT_EQ(fileBytes(current), before);
    EXPECT_FALSE(filesIn(dataFolderPath()).contains(QStringLiteral("$$$SvrSumCC.ZCC")));
}

TEST_F(Compaction, ALeftoverCompactedCopyDoesNotStopTheNextOne)
{
    // A killed copy leaves the new file and the engine's journal of it.
    QFile leftover(QDir(dataFolderPath()).filePath(QStringLiteral("$$$SvrSumCC.ZCC")));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("half");
    leftover.close();
    writeText(leftover.fileName() + QStringLiteral("-journal"), "its journal");
    CompactDatabaseFile(QStringLiteral("SvrCC"), QStringLiteral("SvrSumCC.ZCC"), 1);
    EXPECT_EQ(rowCounts(current, mainPassword()), currentRows);
    EXPECT_EQ(spaceOf(current, mainPassword()).freePages, 0);
    EXPECT_FALSE(leftover.exists());
    EXPECT_FALSE(QFileInfo::exists(leftover.fileName() + QStringLiteral("-journal")));
}

TEST_F(Compaction, OnExitCompactsTheCurrentAndThisYearsHistoryDatabase)
{
    // The current period is 2031: only that year's history file is compacted.
    const QString otherYear = databasePath(DbFile::History, QStringLiteral("2030"));
    makeFile(otherYear, localPassword(), {QStringLiteral("RecordCard2030ZCC")});
    const QByteArray otherBefore = fileBytes(otherYear);
    std::vector<QString> compacted;
    InjectedFault watch([&](FileStep step, const QString &path) {
        if (step == FileStep::MoveIn)
            compacted.push_back(QFileInfo(path).fileName());
        return false;
    });
    compactCurrentAndHistoryDatabases();
    EXPECT_EQ(compacted, (std::vector<QString>{QStringLiteral("$$$SvrSumCC.ZCC"), QStringLiteral("$$$SvTrnCC2031.ZCC")}));
    EXPECT_EQ(fileBytes(otherYear), otherBefore);
    EXPECT_EQ(rowCounts(history, localPassword()).value(QStringLiteral("RecordCard2031ZCC")), 5);
}

} // namespace
} // namespace compaction_test
} // namespace cc::db::test
