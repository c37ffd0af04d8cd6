// Conversion of files that the data guard reports in the older format.
#include "MaintenanceTestSupport.h"

#include "db/ComputerSetup.h"
#include "db/FormatConversion.h"
#include "db/OpenFailure.h"

#include "platform/settings/Settings.h"
#include "support/AwaitTask.h"

namespace cc::db::test {
namespace format_conversion_test {

namespace {

using cc::settings::Settings;

// The format code that reportOlder stores for a file; the tests expect files carrying it to count
// as being in the older format.
const QString kOlderCode = QStringLiteral("35");

// Shared ground of the conversion tests. They tell a file's format by which password opens it:
// rowCounts yields an empty map for the wrong one, so a filled map under the current password
// shows that the conversion took place.
class FormatConversion : public DbFilesTest {
protected:
    void SetUp() override
    {
        DbFilesTest::SetUp();
        MakeDataFolder();
    }
    void TearDown() override
    {
        // The set-up record and the progress callbacks outlive a test. Without this reset, the
        // role 2 set by the server test would still hold in the next one.
        computerSetup() = {};
        // The callbacks of the progress test refer to a list local to its body, so they must not
        // stay registered once that body has ended.
        setMaintenanceProgress({});
        DbFilesTest::TearDown();
    }

    // Reports the file in the older format, as the data guard would.
    static void reportOlder(const QString &path)
    {
        // The key holds the bare file name in capitals, as in
        // DataGuard/FormatCodeOf/MAINLOCALZOTA.ZCC. The folder plays no part, so files of one name
        // in two folders would share an entry.
        Settings::setValue(QStringLiteral("DataGuard/FormatCodeOf/") + QFileInfo(path).fileName().toUpper(), kOlderCode);
    }

    static QString olderMain() { return olderFormatPassword(PasswordFamily::Main); }
    static QString olderLocal() { return olderFormatPassword(PasswordFamily::Local); }

    // Probed by the server conversion only on a server.
    static QStringList probedNames(qint16 role)
    {
        QStringList names;
        // The password family is joined to the name, so comparing the lists checks the files,
        // their order and the family used for each.
        for (const ProbedFile &file : serverFilesToProbe(role))
            names << QFileInfo(file.path).fileName() + (file.family == PasswordFamily::Local ? "/local" : "/main");
        return names;
    }
};

TEST_F(FormatConversion, AnOlderLocalFileIsCopiedIntoTheCurrentFormatWithoutItsSystemTables)
{
    const QString path = databasePath(DbFile::MainLocal);
    // Covers the name filter: MSysObjects and tblMsysCopy are dropped, though the second has the
    // letters inside its name and in another case, while ~TMP1 is kept.
    makeFile(path, olderLocal(),
             {QStringLiteral("ComputerSetup"), QStringLiteral("MSysObjects"), QStringLiteral("tblMsysCopy"),
              QStringLiteral("~TMP1"), QStringLiteral("ScreenPosition")});
    reportOlder(path);

    cc::test::awaitTask(ConvertLocalDatabasesIfOld());

    EXPECT_EQ(rowCounts(path, localPassword()),
              (QMap<QString, int>{{QStringLiteral("ComputerSetup"), 3}, {QStringLiteral("ScreenPosition"), 3},
                                  {QStringLiteral("~TMP1"), 3}}));
    EXPECT_TRUE(rowCounts(path, olderLocal()).isEmpty());
    EXPECT_FALSE(isInOlderFormat(path, PasswordFamily::Local));
    QStringList files = filesIn(folder.path());
    // The settings file lies in the same folder. With it taken out, a single remaining name shows
    // that neither a working copy nor the older original was left behind.
    files.removeAll(QStringLiteral("ccserver.ini"));
    EXPECT_EQ(files, QStringList{QStringLiteral("MainlocalZOTA.ZCC")});
}

TEST_F(FormatConversion, TheServerFilesAreProbedOnlyOnAServer)
{
    EXPECT_EQ(probedNames(1), QStringList{QStringLiteral("MainZOTA.ZCC/main")});
    EXPECT_EQ(probedNames(0), QStringList{QStringLiteral("MainZOTA.ZCC/main")});
    EXPECT_EQ(probedNames(2),
              (QStringList{QStringLiteral("MainZOTA.ZCC/main"), QStringLiteral("SvrSumCC.ZCC/main"),
                           QStringLiteral("SvTrnCC2000.ZCC/local"), QStringLiteral("SvTrnCC2001.ZCC/local"),
                           QStringLiteral("SvTrnCC2002.ZCC/local"), QStringLiteral("SvTrnCC2003.ZCC/local"),
                           QStringLiteral("SvTrnCC2004.ZCC/local"), QStringLiteral("SvTrnCC2005.ZCC/local")}));

    const QString current = databasePath(DbFile::Current);
    const QString history2003 = databasePath(DbFile::History, QStringLiteral("2003"));
    // The first year past the probed range of 2000 to 2005. It is reported older like the others,
    // so nothing but the probe list keeps it from being converted.
    const QString history2006 = databasePath(DbFile::History, QStringLiteral("2006"));
    makeFile(databasePath(DbFile::Main), olderMain(), {QStringLiteral("Year2003")});
    makeFile(current, olderMain(), {QStringLiteral("PendingOrderZCC")});
    makeFile(history2003, olderLocal(), {QStringLiteral("RecordCard2003ZCC")});
    makeFile(history2006, olderLocal(), {QStringLiteral("RecordCard2006ZCC")});
    for (const QString &path : {databasePath(DbFile::Main), current, history2003, history2006})
        reportOlder(path);

    // With role 1 the main file is converted, but the current one is not probed, so the current
    // password still cannot open it and its map is empty.
    computerSetup().ComputerSetupCalender = 1;
    cc::test::awaitTask(ConvertServerDatabasesIfOld());
    EXPECT_EQ(rowCounts(databasePath(DbFile::Main), mainPassword()).value(QStringLiteral("Year2003")), 3);
    EXPECT_TRUE(rowCounts(current, mainPassword()).isEmpty());

    // The second run finds the main file already converted and now reaches the current file and
    // the 2003 history.
    computerSetup().ComputerSetupCalender = 2;
    cc::test::awaitTask(ConvertServerDatabasesIfOld());
    EXPECT_EQ(rowCounts(current, mainPassword()).value(QStringLiteral("PendingOrderZCC")), 3);
    EXPECT_EQ(rowCounts(history2003, localPassword()).value(QStringLiteral("RecordCard2003ZCC")), 3);
    // 2006 is never probed.
    EXPECT_EQ(rowCounts(history2006, olderLocal()).value(QStringLiteral("RecordCard2006ZCC")), 3);
}

TEST_F(FormatConversion, FilesThatNeedNoConversionOrCannotBeReadStayAsTheyAre)
{
    const QString local = databasePath(DbFile::MainLocal);
    const QString vuvov = QDir(folder.path()).filePath(QStringLiteral("Vuvov.ZCC"));
    makeFile(local, localPassword(), {QStringLiteral("ComputerSetup")});
    // Reported older, but it does not open with the older password.
    makeFile(vuvov, localPassword(), {QStringLiteral("Data")});
    reportOlder(vuvov);
    // Bytes are compared rather than rows, because a file rewritten with the same content would
    // pass a row count.
    const QByteArray localBefore = fileBytes(local);
    const QByteArray vuvovBefore = fileBytes(vuvov);

    cc::test::awaitTask(ConvertLocalDatabasesIfOld());

    EXPECT_EQ(fileBytes(local), localBefore);
    EXPECT_EQ(fileBytes(vuvov), vuvovBefore);
    QStringList files = filesIn(folder.path());
    files.removeAll(QStringLiteral("ccserver.ini"));
    EXPECT_EQ(files, (QStringList{QStringLiteral("MainlocalZOTA.ZCC"), QStringLiteral("Vuvov.ZCC")}));
}

TEST_F(FormatConversion, ProgressCountsEveryTablePosition)
{
    const QString path = databasePath(DbFile::MainLocal);
    // Five system tables come before the one that is copied, so a count of copied tables would
    // give 1 where a count of positions gives 6.
    makeFile(path, olderLocal(),
             {QStringLiteral("MSysA"), QStringLiteral("MSysB"), QStringLiteral("MSysC"), QStringLiteral("MSysD"),
              QStringLiteral("MSysE"), QStringLiteral("Setup")},
             1);
    QStringList shown;
    // All three callbacks write to one list, which therefore also fixes their order: range,
    // progress, hide.
    setMaintenanceProgress({[&](int min, int max) { shown << QStringLiteral("show %1-%2").arg(min).arg(max); },
                            [&](const QString &caption, int value) { shown << caption + QStringLiteral(" @%1").arg(value); },
                            [&] { shown << QStringLiteral("hide"); }});
    ASSERT_TRUE(cc::test::awaitTask(ConvertData35To36(path, olderLocal(), localPassword(), 7)));
    // Six tables give the range 1-6. The five skipped ones show no caption but still advance the
    // position, so Setup is reported at 6.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("show 1-6"), QStringLiteral("Verifying...5 @6"), QStringLiteral("hide")}));
}

TEST_F(FormatConversion, ATableThatNeverCopiesEndsTheProgramAndLeavesTheFile)
{
    const QString path = databasePath(DbFile::MainLocal);
    makeFile(path, olderLocal(), {QStringLiteral("Setup")});
    const QByteArray before = fileBytes(path);
    int tries = 0;
    // The count goes up for table copies alone, and since it is never zero after the increment,
    // each of those attempts fails.
    InjectedFault fault([&](FileStep step, const QString &) { return step == FileStep::CopyTable && ++tries; });
    try {
        cc::test::awaitTask(ConvertData35To36(path, olderLocal(), localPassword(), 7));
        ADD_FAILURE() << "the conversion went through";
    } catch (const DatabaseOpenError &error) {
        EXPECT_TRUE(error.programEndAsked());
    }
    // The attempt that goes past the limit is the one that gives up, hence one more try than the
    // limit.
    EXPECT_EQ(tries, kCopyFailureLimit + 1);
    // Stops the test here if the count differs, since the next lines index the first message.
    ASSERT_EQ(boxes->messages().size(), 1);
    EXPECT_EQ(boxes->messages()[0].request.text, QLatin1String(kConversionBlocked));
    EXPECT_EQ(boxes->messages()[0].request.icon, cc::ui::Icon::Critical);
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_FALSE(QFileInfo::exists(conversionWorkingPath(path)));
}

TEST_F(FormatConversion, AFailedMoveInKeepsTheOlderFileForTheNextStart)
{
    const QString path = databasePath(DbFile::MainLocal);
    makeFile(path, olderLocal(), {QStringLiteral("Setup")});
    reportOlder(path);
    {
        // The fault is confined to this block, so the checks below read the file without it.
        // Unlike the table that never copies, a failed move makes the conversion return false
        // instead of throwing.
        InjectedFault fault(failing(FileStep::MoveIn));
        EXPECT_FALSE(cc::test::awaitTask(ConvertData35To36(path, olderLocal(), localPassword(), 7)));
    }
    EXPECT_EQ(rowCounts(path, olderLocal()).value(QStringLiteral("Setup")), 3);
    // The file must still count as older, or the next start would not try the conversion again.
    EXPECT_TRUE(isInOlderFormat(path, PasswordFamily::Local));
    EXPECT_FALSE(QFileInfo::exists(conversionWorkingPath(path)));
}

} // namespace
} // namespace format_conversion_test
} // namespace cc::db::test
