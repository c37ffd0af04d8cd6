// Compaction of a database file: rows and password kept, the file never lost.
#include "MaintenanceTestSupport.h"

#include "db/Compaction.h"
#include "db/FileCreation.h"
#include "db/MaintenanceRecovery.h"

namespace cc::db::test {
namespace compaction_test {

namespace {

class Compaction : public DbFilesTest {
protected:
    void SetUp() override
    {
        DbFilesTest::SetUp();
        MakeDataFolder();
        current = databasePath(DbFile::Current);
        history = databasePath(DbFile::History, QStringLiteral("2031"));
        makeFile(current, mainPassword(), {QStringLiteral("PendingOrderZCC"), QStringLiteral("ServerMasterCustomerZCC")});
        makeFile(history, localPassword(), {QStringLiteral("RecordCard2031ZCC")}, 5);
    }

    const QMap<QString, int> currentRows{{QStringLiteral("PendingOrderZCC"), 3},
                                         {QStringLiteral("ServerMasterCustomerZCC"), 3}};
    QString current;
    QString history;
};

TEST_F(Compaction, KeepsRowsAndPasswordAndLeavesNoWorkingFile)
{
    CompactDatabaseFile(QStringLiteral("SvrCC"), QStringLiteral("SvrSumCC.ZCC"), 1);
    CompactDatabaseFile(QStringLiteral("SvrCC"), QStringLiteral("SvTrnCC2031.ZCC"), 7);

    EXPECT_EQ(rowCounts(current, mainPassword()), currentRows);
    EXPECT_EQ(rowCounts(history, localPassword()), (QMap<QString, int>{{QStringLiteral("RecordCard2031ZCC"), 5}}));
    EXPECT_EQ(filesIn(dataFolderPath()), (QStringList{QStringLiteral("SvTrnCC2031.ZCC"), QStringLiteral("SvrSumCC.ZCC")}));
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
    QFile leftover(QDir(dataFolderPath()).filePath(QStringLiteral("$$$SvrSumCC.ZCC")));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("half");
    leftover.close();
    CompactDatabaseFile(QStringLiteral("SvrCC"), QStringLiteral("SvrSumCC.ZCC"), 1);
    EXPECT_EQ(rowCounts(current, mainPassword()), currentRows);
    EXPECT_FALSE(leftover.exists());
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
