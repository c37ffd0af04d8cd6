// Rebuild by copy of MainlocalZOTA (local family) and of a main-family file.
#include "MaintenanceTestSupport.h"

#include "db/Rebuild.h"

namespace cc::db::test {
namespace rebuild_test {

namespace {

// Each test builds its files through `makeFile`, runs `RebuildDatabase`, then checks two things:
// what the database holds, and which files are left in the folder.
class Rebuild : public DbFilesTest {
protected:
    QStringList programFiles() const
    {
        // The list is compared whole, so a working file left behind by a rebuild fails the test
        // just as a lost database would. The ini file is dropped because it is no part of what a
        // rebuild produces.
        QStringList files = filesIn(folder.path());
        files.removeAll(QStringLiteral("ccserver.ini"));
        return files;
    }
};

TEST_F(Rebuild, CopiesEveryTableButTemporaryAndSystemOnes)
{
    const QString local = databasePath(DbFile::MainLocal);
    // `tblMsysCopy` has the system prefix only in the middle of its name and must be copied, while
    // `msysObjects` starts with it, in lower case, and must be left out.
    makeFile(local, localPassword(),
             {QStringLiteral("ComputerSetup"), QStringLiteral("tblMsysCopy"), QStringLiteral("msysObjects"),
              QStringLiteral("~TMP1"), QStringLiteral("ScreenPosition")});
    RebuildDatabase(databasePathWithoutExtension(DbFile::MainLocal), kLocalFamilyFlag);
    EXPECT_EQ(rowCounts(local, localPassword()),
              (QMap<QString, int>{{QStringLiteral("ComputerSetup"), 3}, {QStringLiteral("ScreenPosition"), 3},
                                  {QStringLiteral("tblMsysCopy"), 3}}));
    EXPECT_EQ(programFiles(), QStringList{QStringLiteral("MainlocalZOTA.ZCC")});

    const QString main = databasePath(DbFile::Main);
    makeFile(main, mainPassword(), {QStringLiteral("ComputerRegistration")});
    RebuildDatabase(databasePathWithoutExtension(DbFile::Main), kMainFamilyFlag);
    EXPECT_EQ(rowCounts(main, mainPassword()), (QMap<QString, int>{{QStringLiteral("ComputerRegistration"), 3}}));
}

TEST_F(Rebuild, AFailedCopyKeepsTheFileAndRemovesTheFreshOne)
{
    const QString local = databasePath(DbFile::MainLocal);
    makeFile(local, localPassword(), {QStringLiteral("A"), QStringLiteral("B")});
    const QByteArray before = fileBytes(local);
    {
        // The fault is limited to the copy step of table B, so table A is not affected by it. The
        // inner block ends the fault's life before the checks. `RebuildDatabase` must not let this
        // failure escape, since nothing here catches it.
        InjectedFault fault([](FileStep step, const QString &table) {
            return step == FileStep::CopyTable && table == QLatin1String("B");
        });
        RebuildDatabase(databasePathWithoutExtension(DbFile::MainLocal), kLocalFamilyFlag);
    }
    EXPECT_EQ(fileBytes(local), before);
    EXPECT_EQ(programFiles(), QStringList{QStringLiteral("MainlocalZOTA.ZCC")});
}

TEST_F(Rebuild, ALeftoverFreshFileFromAnEarlierRunIsNotReused)
{
    const QString local = databasePath(DbFile::MainLocal);
    makeFile(local, localPassword(), {QStringLiteral("A")});
    // The leftover sits at the very path the rebuild works in and is made with 9, where the source
    // uses the default. Ending with 3 rows in A shows that its rows were neither kept nor added
    // to.
    makeFile(rebuildWorkingPath(databasePathWithoutExtension(DbFile::MainLocal)), localPassword(), {QStringLiteral("A")}, 9);
    RebuildDatabase(databasePathWithoutExtension(DbFile::MainLocal), kLocalFamilyFlag);
    EXPECT_EQ(rowCounts(local, localPassword()), (QMap<QString, int>{{QStringLiteral("A"), 3}}));
    EXPECT_EQ(programFiles(), QStringList{QStringLiteral("MainlocalZOTA.ZCC")});
}

TEST_F(Rebuild, AFileThatDoesNotOpenIsReportedAndKept)
{
    const QString local = databasePath(DbFile::MainLocal);
    // The file gets the main family's password but is rebuilt with the local family's flag, so it
    // cannot be opened. Unlike a failed copy, this error reaches the caller.
    makeFile(local, mainPassword(), {QStringLiteral("A")});
    const QByteArray before = fileBytes(local);
    EXPECT_EQ(errorOf([] { RebuildDatabase(databasePathWithoutExtension(DbFile::MainLocal), kLocalFamilyFlag); }),
              cc::engine::err::NotValidPassword);
    EXPECT_EQ(fileBytes(local), before);
    EXPECT_EQ(programFiles(), QStringList{QStringLiteral("MainlocalZOTA.ZCC")});
}

} // namespace
} // namespace rebuild_test
} // namespace cc::db::test
