// Back-up and restore as the window runs them, on real files; begun while
// the services serve, each closes them for the files it must.
#include "BackupTestSupport.h"

#include "db/BackupRestoreSession.h"
#include "db/BackupRestoreTexts.h"
#include "db/ComputerSetup.h"
#include "db/FileSetReplacement.h"
#include "db/MaintenanceRecovery.h"
#include "db/ServicesGate.h"

#include "platform/settings/Settings.h"
#include "platform/os/FailedEnd.h"
#include "support/AwaitTask.h"
#include "support/ProgramEndForACase.h"

#include <QDirIterator>
#include <QEventLoop>
#include <QFileInfo>
#include <QThreadPool>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

namespace cc::db::test {
namespace backup_restore_test {

namespace {

using namespace backuptext;
using cc::ui::Answer;

class BackupRestore : public DbFilesTest {
protected:
    void SetUp() override
    {
        DbFilesTest::SetUp();
        setServicesClosedQuery([this] { return servicesClosed; });
        makeServerDatabaseFiles();
        QDir(dataFolderPath()).mkdir(QStringLiteral("Signature"));
        writeText(QDir(dataFolderPath()).filePath(QStringLiteral("Signature/S01.ZCC")), "signature");
        writeText(QDir(dataFolderPath()).filePath(QStringLiteral("readme.txt")), "notes");
    }

    void TearDown() override
    {
        setFileStepFault({});
        setServicesClosedQuery({});
        setServicesPause({});
        computerSetup() = {};
        DbFilesTest::TearDown();
    }

    QString programFile(const QString &name) const { return QDir(folder.path()).filePath(name); }
    QString backups() const { return programFile(QStringLiteral("BAK-ZOTA")); }
    QString firstBackup() const
    {
        return QDir(backups()).filePath(QStringLiteral("BAK-ZOTA-20310304-2031-03-04-10-20-30"));
    }

    static QStringList liveFiles() { return liveDatabaseFiles(); }
    static QMap<QString, QByteArray> snapshot() { return liveDatabaseBytes(); }
    static void spoilLiveFiles()
    {
        for (const QString &path : liveFiles())
            writeText(path, "changed since the back-up");
    }
    // Working files left in the program folder or the data folder.
    QStringList leftovers() const
    {
        QStringList found;
        for (const QString &dir : {folder.path(), dataFolderPath()}) {
            for (const QString &name : filesIn(dir)) {
                if (name.endsWith(QLatin1String("$")) || name.startsWith(QLatin1Char('$')))
                    found << name;
            }
        }
        return found;
    }

    QStringList shownTexts() const { return test::shownTexts(*boxes); }

    // Runs the event loop until `done` holds, looked at after every event.
    static bool runUntil(const std::function<bool()> &done)
    {
        QEventLoop loop;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, &loop, [&] {
            if (done())
                loop.quit();
        });
        look.start(0);
        QTimer::singleShot(std::chrono::seconds(20), &loop, &QEventLoop::quit);
        loop.exec();
        return done();
    }

    void backUp()
    {
        cc::test::awaitTask(session.load());
        boxes->queueAnswer(Answer::Yes);
        cc::test::awaitTask(session.action());
    }

    // Restore mode, the central log opened from the back-up folder, its row chosen.
    void restore(int row = 1)
    {
        session.selectMode(BackupMode::Restore);
        session.changeFolder(backups());
        session.clickLogFile(QStringLiteral("BAK-ZOTA-20310304.ZCC"));
        session.setCurrentRow(row);
        boxes->queueAnswer(Answer::Yes);
        cc::test::awaitTask(session.action());
    }

    // Services that serve until the back-up or restore closes them: each close
    // and open noted; `beforeClose` runs as they close.
    void serveUntilClosed(std::function<void()> beforeClose = {})
    {
        std::function<QCoro::Task<>()> asTheyClose;
        if (beforeClose)
            asTheyClose = [beforeClose]() -> QCoro::Task<> {
                beforeClose();
                co_return;
            };
        setServicesPause(servicesNotingPauses(pauses, servicesClosed, std::move(asTheyClose)));
    }

    // Files of the back-up folder, below it ("SVRCC/SvrSumCC.ZCC").
    QStringList backedUpFiles() const
    {
        QStringList found;
        QDirIterator it(firstBackup(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(firstBackup()).relativeFilePath(it.next());
        found.sort();
        return found;
    }

    static void lastWrittenAnHourAgo(const QString &path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }

    bool servicesClosed = true;
    QStringList pauses;
    QDateTime clockTime{QDate(2031, 3, 4), QTime(10, 20, 30)};
    BackupRestoreSession session{[this] { return clockTime; }};
};

TEST_F(BackupRestore, ABackUpCopiesEveryDatabaseFileIntoADatedFolderAndLogsIt)
{
    const QMap<QString, QByteArray> live = snapshot();
    backUp();

    EXPECT_EQ(shownTexts(), (QStringList{QLatin1String(kConfirmBackUp), QLatin1String(kBackUpFinished)}));
    EXPECT_EQ(filesIn(firstBackup()), (QStringList{QStringLiteral("MainZOTA.ZCC"), QStringLiteral("MainlocalZOTA.ZCC")}));
    const QString data = QDir(firstBackup()).filePath(QStringLiteral("SVRCC"));
    // Plain files with the data suffix only: no sub-folder, no other file.
    EXPECT_EQ(QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("SvrSumCC.ZCC"), QStringLiteral("SvTrnCC2031.ZCC")}));
    EXPECT_EQ(fileBytes(QDir(firstBackup()).filePath(QStringLiteral("MainZOTA.ZCC"))), live[databasePath(DbFile::Main)]);
    EXPECT_EQ(fileBytes(QDir(data).filePath(QStringLiteral("SvrSumCC.ZCC"))), live[databasePath(DbFile::Current)]);

    // The week's central log: header and one entry, in their byte layout.
    const QByteArray log = fileBytes(QDir(backups()).filePath(QStringLiteral("BAK-ZOTA-20310304.ZCC")));
    ASSERT_EQ(log.size(), 512);
    EXPECT_EQ(log.left(8).toHex(), QByteArray("4a9ff4c9ed64e740"));
    EXPECT_EQ(log.mid(8, 20), QByteArray("ZUK(R)-BackUpRestore"));
    EXPECT_EQ(log.mid(28, 4).toHex(), QByteArray("0000803f"));
    const QByteArray name = "BAK-ZOTA-20310304-2031-03-04-10-20-30";
    EXPECT_EQ(log.mid(256, 64), name + QByteArray(64 - name.size(), ' '));
    EXPECT_EQ(log.mid(320, 192).trimmed(), firstBackup().toUtf8());

    const BackupRestoreState &state = session.state();
    EXPECT_EQ(state.bannerStyle, 3);
    EXPECT_EQ(state.bannerText, QLatin1String(kBannerClosed));
    ASSERT_EQ(state.grid.entries.size(), 1);
    EXPECT_TRUE(state.grid.visible);
    EXPECT_EQ(state.grid.currentRow, 1);
    EXPECT_EQ(state.grid.entries[0].folderPath, firstBackup());
    EXPECT_EQ(state.grid.entries[0].folderName, QLatin1String(name));
}

TEST_F(BackupRestore, ARestoreBringsBackEveryFileByteForByte)
{
    const QMap<QString, QByteArray> backedUp = snapshot();
    backUp();
    spoilLiveFiles();
    const QString later = databasePath(DbFile::History, QStringLiteral("2032"));
    writeText(later, "a later year");
    boxes->clear();

    restore();

    EXPECT_EQ(shownTexts(), (QStringList{QLatin1String(kConfirmRestore), QLatin1String(kRestoreFinished)}));
    EXPECT_EQ(snapshot(), backedUp);
    EXPECT_EQ(rowCounts(databasePath(DbFile::Current), mainPassword()).value(QStringLiteral("PendingOrderZCC")), 3);
    EXPECT_EQ(fileBytes(later), QByteArray("a later year"));
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(BackupRestore, ARestoreThatCannotPutEveryFileInPlaceChangesNothing)
{
    backUp();
    const QString backedUpMain = QDir(firstBackup()).filePath(QStringLiteral("MainZOTA.ZCC"));
    const QString dataCopy = QDir(firstBackup()).filePath(QStringLiteral("SVRCC"));
    // The box names no cause; one line on standard error names the step that failed.
    struct Case {
        const char *label;
        bool mainZotaMissing;
        FileStepFault fault;
        QStringList cause; // what the line names after its beginning
    };
    const QList<Case> cases{
        {"a file of the back-up is missing", true, {}, {QStringLiteral("missing: ") + backedUpMain}},
        {"a copy fails", false,
         [](FileStep step, const QString &path) { return step == FileStep::CopyFile && path.endsWith("SvrSumCC.ZCC"); },
         {QStringLiteral("SvrSumCC.ZCC"), QStringLiteral("refused")}},
        {"a file cannot take its place", false,
         [](FileStep step, const QString &path) { return step == FileStep::MoveIn && path.contains("SvTrnCC2031"); },
         {QStringLiteral("SvTrnCC2031.ZCC"), QStringLiteral("refused")}},
    };
    const QString failed = QStringLiteral("ccserver: the restore failed, every file is as it was before it: ");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        spoilLiveFiles();
        const QMap<QString, QByteArray> before = snapshot();
        if (c.mainZotaMissing)
            QFile::rename(backedUpMain, backedUpMain + QStringLiteral(".away"));
        boxes->clear();
        QString written;
        {
            InjectedFault fault(c.fault);
            ::testing::internal::CaptureStderr();
            restore();
            written = QString::fromStdString(::testing::internal::GetCapturedStderr());
        }
        if (c.mainZotaMissing)
            QFile::rename(backedUpMain + QStringLiteral(".away"), backedUpMain);
        EXPECT_EQ(shownTexts(), (QStringList{QLatin1String(kConfirmRestore), QLatin1String(kRestoreFailed)}));
        const QStringList lines = written.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 1) << qPrintable(written);
        EXPECT_TRUE(lines[0].startsWith(failed)) << qPrintable(written);
        for (const QString &named : c.cause)
            EXPECT_TRUE(lines[0].contains(named)) << qPrintable(named) << " is not named: " << qPrintable(written);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(leftovers(), QStringList());
        EXPECT_EQ(filesIn(dataCopy).size(), 2);
    }
}

// A copy cannot take its place and nothing can be swapped back: the files
// stand half restored, so the services stay closed and the program ends
// (exit code 1) with a line that says how each file stands, no box; the next
// start completes the restore and says so.
TEST_F(BackupRestore, ARestoreThatCanNeitherFinishNorPutBackEndsTheProgramAndTheNextStartCompletesIt)
{
    const QMap<QString, QByteArray> backedUp = snapshot();
    backUp();
    spoilLiveFiles();
    serveUntilClosed();
    pauses.clear();
    boxes->clear();
    QString line;
    {
        cc::test::ProgramEndForACase end;
        // The third file cannot move in, and nothing can be swapped back.
        InjectedFault fault([](FileStep step, const QString &path) {
            return (step == FileStep::MoveIn && path.contains("SvrSumCC")) || step == FileStep::PutBack;
        });
        ::testing::internal::CaptureStderr();
        restore();
        line = QString::fromStdString(::testing::internal::GetCapturedStderr());
        EXPECT_EQ(cc::os::failedEndCode(), 1);
    }
    EXPECT_EQ(shownTexts(), QStringList{QLatin1String(kConfirmRestore)});
    EXPECT_EQ(pauses, QStringList{QStringLiteral("close")});
    EXPECT_TRUE(line.contains(QStringLiteral("the restore could neither be completed nor undone"))) << qPrintable(line);
    EXPECT_TRUE(line.contains(QStringLiteral(
        "MainZOTA.ZCC holds the back-up's copy; MainlocalZOTA.ZCC holds the back-up's copy; SvrSumCC.ZCC is missing: "
        "it is set aside as SvrSumCC.ZCC.old$, the back-up's copy waits as SvrSumCC.ZCC.new$; SvTrnCC2031.ZCC is as "
        "it was. The program ends; its next start completes the restore.")))
        << qPrintable(line);
    EXPECT_TRUE(QFileInfo::exists(replacementJournalPath()));

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(recoverMaintenanceLeftovers().setUnfinished);
    line = QString::fromStdString(::testing::internal::GetCapturedStderr());
    EXPECT_TRUE(line.contains(QStringLiteral("a restore of a back-up was cut short once its copies were ready, and is "
                                             "now complete: MainZOTA.ZCC, MainlocalZOTA.ZCC, SvrSumCC.ZCC")))
        << qPrintable(line);
    EXPECT_EQ(snapshot(), backedUp);
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(BackupRestore, OperationsRefuseWhileTheServicesAreOpen)
{
    servicesClosed = false;
    backUp();
    EXPECT_EQ(shownTexts(), (QStringList{QLatin1String(kConfirmBackUp), QLatin1String(kServicesStillOpen)}));
    EXPECT_EQ(QDir(backups()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(session.state().bannerText, QLatin1String(kBannerClosed));

    boxes->clear();
    EXPECT_FALSE(cc::test::awaitTask(session.restoreFromBackup()));
    EXPECT_EQ(shownTexts(), QStringList{QLatin1String(kServicesStillOpen)});
}

// Begun while the services serve, a back-up first copies the files nothing
// has written for a while (a year gone by, this year's history, MainZOTA)
// on a worker thread; then it closes them, copies the others and again any
// file written since its copy, and opens them again. The back-up holds
// every file as it stood when they closed.
TEST_F(BackupRestore, ABackUpWhileTheServicesServeClosesThemOnlyForTheFilesItMust)
{
    const QString lastYear = databasePath(DbFile::History, QStringLiteral("2030"));
    makeFile(lastYear, localPassword(), {QStringLiteral("RecordCard2030ZCC")});
    const QString thisYear = databasePath(DbFile::History, QStringLiteral("2031"));
    for (const QString &quiet : {lastYear, thisYear, databasePath(DbFile::Main)})
        ASSERT_NO_FATAL_FAILURE(lastWrittenAnHourAgo(quiet));
    QStringList copiedBeforeTheClose;
    QMap<QString, QByteArray> atTheClose;
    serveUntilClosed([&] {
        copiedBeforeTheClose = backedUpFiles();
        // A request stores a call in this year's history before the services close.
        writeText(thisYear, "a call stored meanwhile");
        atTheClose = snapshot();
        atTheClose[lastYear] = fileBytes(lastYear);
    });
    QMap<QString, int> copies;
    InjectedFault countCopies([&](FileStep step, const QString &path) {
        if (step == FileStep::CopyFile)
            ++copies[QFileInfo(path).fileName()];
        return false;
    });
    backUp();

    EXPECT_EQ(shownTexts(), (QStringList{QLatin1String(kConfirmBackUp), QLatin1String(kBackUpFinished)}));
    EXPECT_EQ(pauses, (QStringList{QStringLiteral("close"), QStringLiteral("open")}));
    EXPECT_EQ(copiedBeforeTheClose, (QStringList{QStringLiteral("MainZOTA.ZCC"), QStringLiteral("SVRCC/SvTrnCC2030.ZCC"),
                                                 QStringLiteral("SVRCC/SvTrnCC2031.ZCC")}));
    EXPECT_EQ(copies, (QMap<QString, int>{{QStringLiteral("MainZOTA.ZCC"), 1},
                                          {QStringLiteral("MainlocalZOTA.ZCC"), 1},
                                          {QStringLiteral("SvTrnCC2030.ZCC"), 1},
                                          {QStringLiteral("SvTrnCC2031.ZCC"), 2},
                                          {QStringLiteral("SvrSumCC.ZCC"), 1}}));
    ASSERT_EQ(backedUpFiles().size(), 5);
    for (auto it = atTheClose.cbegin(); it != atTheClose.cend(); ++it) {
        const QString name = QFileInfo(it.key()).fileName();
        const QString copy = it.key().startsWith(dataFolderPath()) ? QStringLiteral("SVRCC/") + name : name;
        EXPECT_EQ(fileBytes(QDir(firstBackup()).filePath(copy)), it.value()) << qPrintable(copy);
    }
    EXPECT_EQ(session.state().grid.entries.size(), 1);
    EXPECT_EQ(leftovers(), QStringList());
}

// The files listed once the services are closed are the back-up: a file an
// opener made as they closed (a new year's history) is in it, and a file
// copied while they served that is gone by then is not.
TEST_F(BackupRestore, TheFilesThereWhenTheServicesCloseAreTheBackUp)
{
    const QString lastYear = databasePath(DbFile::History, QStringLiteral("2030"));
    makeFile(lastYear, localPassword(), {QStringLiteral("RecordCard2030ZCC")});
    for (const QString &quiet : {lastYear, databasePath(DbFile::Main)})
        ASSERT_NO_FATAL_FAILURE(lastWrittenAnHourAgo(quiet));
    const QString nextYear = databasePath(DbFile::History, QStringLiteral("2032"));
    QStringList copiedBeforeTheClose;
    serveUntilClosed([&] {
        copiedBeforeTheClose = backedUpFiles();
        QFile::remove(lastYear);
        makeFile(nextYear, localPassword(), {QStringLiteral("RecordCard2032ZCC")});
    });
    backUp();

    EXPECT_EQ(shownTexts(), (QStringList{QLatin1String(kConfirmBackUp), QLatin1String(kBackUpFinished)}));
    EXPECT_TRUE(copiedBeforeTheClose.contains(QStringLiteral("SVRCC/SvTrnCC2030.ZCC")));
    EXPECT_EQ(backedUpFiles(), (QStringList{QStringLiteral("MainZOTA.ZCC"), QStringLiteral("MainlocalZOTA.ZCC"),
                                            QStringLiteral("SVRCC/SvTrnCC2031.ZCC"), QStringLiteral("SVRCC/SvTrnCC2032.ZCC"),
                                            QStringLiteral("SVRCC/SvrSumCC.ZCC")}));
    EXPECT_EQ(fileBytes(QDir(firstBackup()).filePath(QStringLiteral("SVRCC/SvTrnCC2032.ZCC"))), fileBytes(nextYear));
    EXPECT_EQ(session.state().grid.entries.size(), 1);
}

// A back-up that fails forgets the folder it wrote into. One cut short in
// the middle of a copy (its session gone with the program) leaves its
// finished copies and a staged one there, and the folder noted: the next
// start deletes the staged copy and forgets the folder, which the back-up
// log does not list for a restore.
TEST_F(BackupRestore, ABackUpCutShortLeavesNoStagedCopyAfterTheNextStart)
{
    // A file of four pieces, copied after MainZOTA, MainlocalZOTA and SvrSumCC.
    const QString large = QDir(dataFolderPath()).filePath(QStringLiteral("SvTrnCC2030.ZCC"));
    writeText(large, QByteArray(3 * 8 * 1024 * 1024 + 5, 'x'));
    // This year's history, quiet for long, is copied while the services still
    // serve, before the large file's copy is cut short (however long the test
    // takes to get there: a file written a moment ago would be copied early or
    // not by the time the test takes).
    ASSERT_NO_FATAL_FAILURE(lastWrittenAnHourAgo(databasePath(DbFile::History, QStringLiteral("2031"))));
    const QString largeCopy = QDir(firstBackup()).filePath(QStringLiteral("SVRCC/SvTrnCC2030.ZCC"));
    const QString staged = stagedPath(largeCopy);
    {
        InjectedFault fault([](FileStep step, const QString &path) {
            return step == FileStep::CopyFile && path.endsWith(QLatin1String("SvTrnCC2030.ZCC"));
        });
        backUp();
    }
    EXPECT_EQ(shownTexts(), (QStringList{QLatin1String(kConfirmBackUp), QLatin1String(kBackUpFailed)}));
    EXPECT_EQ(backupUnderWay(), QString());
    EXPECT_FALSE(QFileInfo::exists(staged));
    QDir(firstBackup()).removeRecursively();

    auto cutShort = std::make_unique<BackupRestoreSession>([this] { return clockTime; });
    cc::test::awaitTask(cutShort->load());
    QCoro::Task<bool> running = cutShort->backUpNow();
    ASSERT_TRUE(runUntil([&] { return QFileInfo(staged).size() >= 8 * 1024 * 1024; }));
    const QString noted = backupUnderWay();
    cutShort.reset();
    // The piece under way ends, and the back-up with it.
    QThreadPool::globalInstance()->waitForDone();
    ASSERT_TRUE(runUntil([&] { return running.isReady(); }));
    EXPECT_EQ(noted, firstBackup());
    EXPECT_TRUE(QFileInfo::exists(staged));
    EXPECT_FALSE(QFileInfo::exists(largeCopy));

    recoverMaintenanceLeftovers(); // the next start
    EXPECT_EQ(backedUpFiles(), (QStringList{QStringLiteral("MainZOTA.ZCC"), QStringLiteral("MainlocalZOTA.ZCC"),
                                            QStringLiteral("SVRCC/SvTrnCC2031.ZCC"), QStringLiteral("SVRCC/SvrSumCC.ZCC")}));
    EXPECT_EQ(backupUnderWay(), QString());
    cc::test::awaitTask(session.load());
    EXPECT_TRUE(session.state().grid.entries.isEmpty());
}

// Services that cannot close (a request still ran after its limit) leave the
// back-up unfinished: no entry in the log, and they serve on. A restore closes
// them and leaves them closed: the main window opens them as the window goes.
TEST_F(BackupRestore, WhileTheServicesServeAnOperationClosesThemOrFails)
{
    serveUntilClosed();
    ServicesPause refusing;
    refusing.close = []() -> QCoro::Task<bool> { co_return false; };
    refusing.open = [this] { pauses << QStringLiteral("open"); };
    setServicesPause(std::move(refusing));
    backUp();
    EXPECT_EQ(shownTexts(), (QStringList{QLatin1String(kConfirmBackUp), QLatin1String(kBackUpFailed)}));
    EXPECT_TRUE(pauses.isEmpty());
    EXPECT_TRUE(session.state().grid.entries.isEmpty());

    serveUntilClosed();
    boxes->clear();
    backUp();
    const QMap<QString, QByteArray> backedUp = snapshot();
    spoilLiveFiles();
    pauses.clear();
    boxes->clear();
    restore();
    EXPECT_EQ(shownTexts(), (QStringList{QLatin1String(kConfirmRestore), QLatin1String(kRestoreFinished)}));
    EXPECT_EQ(pauses, QStringList{QStringLiteral("close")});
    EXPECT_TRUE(servicesClosed);
    EXPECT_EQ(snapshot(), backedUp);
}

TEST_F(BackupRestore, NothingIsBackedUpWithoutCalendarPositionOrDataFolder)
{
    setCurrentPeriodSource({});
    cc::test::awaitTask(session.load());
    EXPECT_EQ(shownTexts(), QStringList{QLatin1String(kNoCalendarPosition)});
    EXPECT_FALSE(session.state().actionEnabled);
    cc::test::awaitTask(session.action());
    EXPECT_EQ(boxes->messages().size(), 1);

    setCurrentPeriodSource([] { return CurrentPeriod{QStringLiteral("20310304"), 3}; });
    QDir(dataFolderPath()).removeRecursively();
    boxes->clear();
    backUp();
    EXPECT_EQ(shownTexts(), (QStringList{QLatin1String(kConfirmBackUp), QLatin1String(kNoDataToBackUp)}));
    EXPECT_EQ(QDir(backups()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    EXPECT_FALSE(session.state().grid.visible);
}

TEST_F(BackupRestore, AWorkStationBacksUpItsOwnFilesOnly)
{
    computerSetup().ComputerSetupCalender = 1;
    writeText(programFile(QStringLiteral("WSTR01.ZCC")), "work-station 1");
    writeText(programFile(QStringLiteral("wstrB.ZCC")), "work-station B");
    writeText(programFile(QStringLiteral("WSTR01.txt")), "other");
    backUp();
    EXPECT_EQ(session.state().role.caption, QStringLiteral("CC - WORKSTATION"));
    const QString made = programFile(QStringLiteral("BAK-CCWS/BAK-CCWS-20310304-2031-03-04-10-20-30"));
    EXPECT_EQ(QDir(made).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("MainlocalZOTA.ZCC"), QStringLiteral("WSTR01.ZCC"), QStringLiteral("wstrB.ZCC")}));
}

TEST_F(BackupRestore, TheGridShowsTheLastEntryAndAnEmptyRowRestoresNothing)
{
    cc::test::awaitTask(session.load());
    for (int i = 1; i <= 7; ++i)
        appendBackupLogEntry(session.state().logPath,
                             {QStringLiteral("B%1").arg(i), QStringLiteral("/nowhere/B%1").arg(i)}, clockTime);
    cc::test::awaitTask(session.load());
    EXPECT_EQ(session.state().grid.currentRow, 7);
    EXPECT_EQ(session.state().grid.topRow, 2);
    EXPECT_EQ(session.state().logPathBox, session.state().logPath);

    session.selectMode(BackupMode::Restore);
    EXPECT_EQ(session.state().locationCaption, QLatin1String(kRestoreLocation));
    EXPECT_TRUE(session.state().logPathBoxEnabled);
    session.changeFolder(backups());
    EXPECT_EQ(session.state().grid.topRow, 6);

    session.setCurrentRow(8);
    boxes->clear();
    boxes->queueAnswer(Answer::Yes);
    cc::test::awaitTask(session.action());
    EXPECT_EQ(shownTexts(), (QStringList{QLatin1String(kConfirmRestore), QLatin1String(kNothingSelected)}));

    session.setCurrentRow(3);
    boxes->clear();
    boxes->queueAnswer(Answer::Yes);
    cc::test::awaitTask(session.action());
    EXPECT_EQ(shownTexts(), (QStringList{QLatin1String(kConfirmRestore), QLatin1String(kNoDataToRestore)}));
}

TEST_F(BackupRestore, ADriveThatCannotBeReadFallsBackToTheProgramFoldersDrive)
{
    cc::test::awaitTask(session.load());
    boxes->clear();
    cc::test::awaitTask(session.changeDrive(programFile(QStringLiteral("no-such-drive/"))));
    ASSERT_EQ(boxes->messages().size(), 1);
    const cc::ui::MessageBoxRequest &box = boxes->messages()[0].request;
    EXPECT_EQ(box.text, QLatin1String(kDriveUnavailable));
    EXPECT_EQ(box.title, QLatin1String(kDriveUnavailableTitle));
    EXPECT_EQ(box.defaultAnswer, Answer::Cancel);
    EXPECT_EQ(session.state().drive, BackupRestoreSession::driveOf(folder.path()));
}

} // namespace
} // namespace backup_restore_test
} // namespace cc::db::test
