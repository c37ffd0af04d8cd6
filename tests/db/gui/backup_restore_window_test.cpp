// The back-up and restore window driven as an operator would: mouse clicks on
// its controls (found by their object names) in a temporary program folder
// that holds real database files. Boxes are answered from a script. And the
// window gone (with the program's end) while its Action waits, at each kind of
// wait: its work touches nothing more and leaves what the next start clears.
#include "db/BackupTestSupport.h"

#include "db/BackupFiles.h"
#include "db/BackupLog.h"
#include "db/BackupRestoreTexts.h"
#include "db/ComputerSetup.h"
#include "db/FileSetReplacement.h"
#include "db/MaintenanceFiles.h"
#include "db/MaintenanceRecovery.h"
#include "db/ServicesGate.h"
#include "db/gui/BackUpRestoreWindow.h"
#include "platform/os/FileCopy.h"
#include "support/AwaitTask.h"
#include "support/ServerWaits.h"
#include "support/TextPrinters.h"
#include "support/gui/WholeTexts.h"

#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QDirIterator>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

namespace cc::db::test {
namespace backup_restore_window_test {

namespace {

using namespace backuptext;
using cc::db::gui::BackUpRestoreWindow;
using cc::ui::Answer;

template <typename T>
T *control(QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// The log grid's texts whole: each remark on one line of its column, each
// folder's path on at least as many lines as it takes wrapped in its column.
void expectWholeLogCells(const QTableWidget *grid)
{
    constexpr int kCellMargins = 8;
    const QFontMetrics metrics = grid->fontMetrics();
    for (int r = 0; r < grid->rowCount(); ++r) {
        const QString remark = grid->item(r, 1) ? grid->item(r, 1)->text() : QString();
        EXPECT_GE(grid->columnWidth(1), metrics.horizontalAdvance(remark) + kCellMargins) << remark.toStdString();
        const QString path = grid->item(r, 0) ? grid->item(r, 0)->text() : QString();
        const QRect wrapped
            = metrics.boundingRect(QRect(0, 0, grid->columnWidth(0) - kCellMargins, 10000), Qt::TextWrapAnywhere, path);
        EXPECT_GE(grid->rowHeight(r), wrapped.height()) << path.toStdString();
    }
}

// Scripted boxes that also note the banner's text while each box is up. With
// `answerLater`, each box is answered at a later turn of the loop, as a box
// on the screen is: what follows it runs off the stack of the click that led
// to it. The box of the text `goneAt` is answered so once `windowGoes` has run.
class BannerWatchingBoxes : public cc::ui::ScriptedBoxes {
public:
    QCoro::Task<cc::ui::Answer> showMessage(cc::ui::MessageBoxRequest request) override
    {
        bannerWhileShown << (banner ? banner->text() : QString());
        if (!answerLater)
            return ScriptedBoxes::showMessage(std::move(request));
        return answerAtALaterTurn(std::move(request));
    }
    QPointer<QLabel> banner;
    QStringList bannerWhileShown;
    bool answerLater = false;
    QString goneAt;
    std::function<void()> windowGoes;

private:
    QCoro::Task<cc::ui::Answer> answerAtALaterTurn(cc::ui::MessageBoxRequest request)
    {
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (request.text == goneAt)
            windowGoes();
        const cc::ui::Answer answer = co_await ScriptedBoxes::showMessage(std::move(request));
        co_return answer;
    }
};

class BackUpRestoreWindowTest : public DbFilesTest {
protected:
    void SetUp() override
    {
        DbFilesTest::SetUp();
        previousCurrent = QDir::currentPath();
        // The program runs in its own folder: a drive's current folder is there.
        QDir::setCurrent(folder.path());
        setServicesClosedQuery([this] { return servicesClosed; });
        makeServerDatabaseFiles();
    }

    void TearDown() override
    {
        cc::os::setWorkerStepWatch({});
        window.reset();
        QDir::setCurrent(previousCurrent);
        setServicesClosedQuery({});
        setServicesPause({});
        computerSetup() = {};
        DbFilesTest::TearDown();
    }

    void openWindow()
    {
        window = std::make_unique<BackUpRestoreWindow>(nullptr, [this] { return clockTime; });
        watcher->banner = control<QLabel>(window.get(), "SSPanel5");
        cc::test::awaitTask(window->load());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    template <typename T>
    T *the(const char *name) { return control<T>(window.get(), name); }

    // Double-clicks the entry of the folder list with that text.
    void openFolder(const QString &text)
    {
        auto *list = the<QListWidget>("Dir1");
        const QList<QListWidgetItem *> items = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << qPrintable(text);
        list->scrollToItem(items[0]);
        // A click, then the second press that the system turns into a double-click.
        const QPoint at = list->visualItemRect(items[0]).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    }

    void clickLogFile(const QString &name)
    {
        auto *list = the<QListWidget>("File1");
        const QList<QListWidgetItem *> items = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << qPrintable(name);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items[0]).center());
    }

    void clickGridRow(int row)
    {
        auto *grid = the<QTableWidget>("Flex1");
        ASSERT_NE(grid->item(row, 0), nullptr);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 0)).center());
    }

    // Action, confirmed or not, and the operation's end (its copies are made
    // on a worker thread while this one serves).
    void pressAction(Answer confirmation = Answer::Yes)
    {
        startAction(confirmation);
        QTRY_VERIFY_WITH_TIMEOUT(the<QPushButton>("Command4")->isEnabled(), cc::test::serverWait(10000));
    }
    void startAction(Answer confirmation = Answer::Yes)
    {
        watcher->queueAnswer(confirmation);
        QTest::mouseClick(the<QPushButton>("Command1"), Qt::LeftButton);
    }

    // Back Up mode at the program folder's back-up folder, reached through the folder list.
    void backUpModeAtTheBackUpFolder()
    {
        QTest::mouseClick(the<QRadioButton>("Option1_0"), Qt::LeftButton);
        ASSERT_TRUE(the<QRadioButton>("Option1_0")->isChecked());
        if (the<QListWidget>("Dir1")->item(0)->text() != QDir::toNativeSeparators(backups()))
            openFolder(QStringLiteral("BAK-ZOTA"));
    }

    void backUpAt(const QTime &time)
    {
        clockTime.setTime(time);
        pressAction();
    }

    // Restore mode, the week's log opened from the back-up folder.
    void openLogForRestore()
    {
        QTest::mouseClick(the<QRadioButton>("Option1_1"), Qt::LeftButton);
        ASSERT_TRUE(the<QRadioButton>("Option1_1")->isChecked());
        openFolder(QStringLiteral("BAK-ZOTA"));
        clickLogFile(kLog);
    }

    QString backups() const { return QDir(folder.path()).filePath(QStringLiteral("BAK-ZOTA")); }
    QString backupAt(const char *time) const
    {
        return QDir(backups()).filePath(QStringLiteral("BAK-ZOTA-20310304-2031-03-04-") + QLatin1String(time));
    }
    QStringList backupFolders() const { return QDir(backups()).entryList(QDir::Dirs | QDir::NoDotAndDotDot); }

    static QMap<QString, QByteArray> snapshot() { return liveDatabaseBytes(); }
    static void changeLiveFiles(const QByteArray &text)
    {
        for (const QString &path : liveDatabaseFiles())
            writeText(path, text);
    }

    QStringList shownTexts() const { return test::shownTexts(*watcher); }

    QStringList gridColumn(int column)
    {
        auto *grid = the<QTableWidget>("Flex1");
        QStringList texts;
        for (int row = 0; row < grid->rowCount(); ++row)
            texts << (grid->item(row, column) ? grid->item(row, column)->text() : QString());
        return texts;
    }

    static QString pngPath(const char *name)
    {
        return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name));
    }

    const QString kLog = QStringLiteral("BAK-ZOTA-20310304.ZCC");
    bool servicesClosed = true;
    QDateTime clockTime{QDate(2031, 3, 4), QTime(10, 20, 30)};
    QString previousCurrent;
    std::shared_ptr<BannerWatchingBoxes> watcher = std::make_shared<BannerWatchingBoxes>();
    cc::ui::ScopedPresenter watching{watcher};
    std::unique_ptr<BackUpRestoreWindow> window;
};

TEST_F(BackUpRestoreWindowTest, BackUpMakesADatedFolderWithEveryDatabaseFileAndListsIt)
{
    const QMap<QString, QByteArray> live = snapshot();
    openWindow();
    EXPECT_EQ(window->windowTitle(), QLatin1String(kWindowCaption));
    EXPECT_TRUE(the<QRadioButton>("Option1_0")->isChecked());
    EXPECT_EQ(the<QLabel>("Label4")->text(), QStringLiteral("CC - SERVER"));
    EXPECT_EQ(the<QLabel>("Label3")->text(), QLatin1String(kBackUpLocation));
    EXPECT_FALSE(the<QListWidget>("File1")->isVisible());
    EXPECT_FALSE(the<QPlainTextEdit>("Text1_3")->isEnabled());
    EXPECT_EQ(the<QPlainTextEdit>("Text1_3")->toPlainText(), QDir(backups()).filePath(kLog));
    EXPECT_FALSE(the<QTableWidget>("Flex1")->isVisible());  // no log yet

    // Up to the program folder and back down into its back-up folder.
    openFolder(QStringLiteral(".."));
    EXPECT_EQ(the<QListWidget>("Dir1")->item(0)->text(), QDir::toNativeSeparators(folder.path()));
    openFolder(QStringLiteral("BAK-ZOTA"));
    EXPECT_EQ(the<QListWidget>("Dir1")->item(0)->text(), QDir::toNativeSeparators(backups()));

    backUpAt(QTime(10, 20, 30));

    EXPECT_EQ(shownTexts(), (QStringList{QLatin1String(kConfirmBackUp), QLatin1String(kBackUpFinished)}));
    ASSERT_EQ(watcher->messages().size(), 2);
    EXPECT_EQ(watcher->messages()[0].request.buttons, cc::ui::Buttons::YesNo);
    EXPECT_EQ(watcher->messages()[0].request.defaultAnswer, Answer::No);
    // The banner says the work is in progress while the outcome is reported, and
    // that everything is closed afterwards.
    EXPECT_EQ(watcher->bannerWhileShown.value(1), QLatin1String(kBannerInProgress));
    EXPECT_EQ(the<QLabel>("SSPanel5")->text(), QLatin1String(kBannerClosed));

    const QString made = backupAt("10-20-30");
    EXPECT_EQ(backupFolders(), QStringList{QFileInfo(made).fileName()});
    EXPECT_EQ(QDir(made).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{QStringLiteral("MainZOTA.ZCC"), QStringLiteral("MainlocalZOTA.ZCC"), QStringLiteral("SVRCC")}));
    const QString data = QDir(made).filePath(QStringLiteral("SVRCC"));
    EXPECT_EQ(filesIn(data), (QStringList{QStringLiteral("SvTrnCC2031.ZCC"), QStringLiteral("SvrSumCC.ZCC")}));
    EXPECT_EQ(fileBytes(QDir(made).filePath(QStringLiteral("MainZOTA.ZCC"))), live[databasePath(DbFile::Main)]);
    EXPECT_EQ(fileBytes(QDir(made).filePath(QStringLiteral("MainlocalZOTA.ZCC"))), live[databasePath(DbFile::MainLocal)]);
    EXPECT_EQ(fileBytes(QDir(data).filePath(QStringLiteral("SvrSumCC.ZCC"))), live[databasePath(DbFile::Current)]);
    EXPECT_EQ(fileBytes(QDir(data).filePath(QStringLiteral("SvTrnCC2031.ZCC"))),
              live[databasePath(DbFile::History, QStringLiteral("2031"))]);
    EXPECT_EQ(QFileInfo(QDir(backups()).filePath(kLog)).size(), 2 * kBackupLogRecordSize);

    // The grid shows the new entry and one empty row below it, the entry chosen.
    auto *grid = the<QTableWidget>("Flex1");
    EXPECT_TRUE(grid->isVisible());
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QLatin1String(kDirectoryHeader));
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QLatin1String(kRemarksHeader));
    EXPECT_EQ(gridColumn(0), (QStringList{made, QString()}));
    EXPECT_EQ(gridColumn(1), (QStringList{QFileInfo(made).fileName(), QString()}));
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_TRUE(grid->item(0, 0)->isSelected());

    EXPECT_TRUE(window->grab().save(pngPath("BackUpRestoreWindow-backup.png")));
    // Every caption whole, and both columns of the grid in view.
    EXPECT_TRUE(cc::test::allTextsWhole(*window));
    expectWholeLogCells(grid);
}

TEST_F(BackUpRestoreWindowTest, RestoreOfTheChosenBackUpPutsItsFilesBackByteForByte)
{
    const QMap<QString, QByteArray> first = snapshot();
    openWindow();
    backUpAt(QTime(10, 20, 30));
    changeLiveFiles("changed after the first back-up");
    const QMap<QString, QByteArray> second = snapshot();
    backUpAt(QTime(11, 0, 0));
    ASSERT_EQ(backupFolders().size(), 2);
    changeLiveFiles("changed after both back-ups");

    openLogForRestore();
    EXPECT_EQ(the<QLabel>("Label3")->text(), QLatin1String(kRestoreLocation));
    EXPECT_TRUE(the<QListWidget>("File1")->isVisible());
    EXPECT_TRUE(the<QPlainTextEdit>("Text1_3")->isEnabled());
    EXPECT_EQ(the<QPlainTextEdit>("Text1_3")->toPlainText(), QDir(backups()).filePath(kLog));
    EXPECT_EQ(gridColumn(0), (QStringList{backupAt("10-20-30"), backupAt("11-00-00"), QString()}));
    EXPECT_EQ(the<QTableWidget>("Flex1")->currentRow(), 1);  // the last back-up at first
    EXPECT_TRUE(window->grab().save(pngPath("BackUpRestoreWindow-restore.png")));
    EXPECT_TRUE(cc::test::allTextsWhole(*window));
    expectWholeLogCells(the<QTableWidget>("Flex1"));

    // The earlier back-up is chosen in the grid.
    clickGridRow(0);
    watcher->clear();
    pressAction();
    EXPECT_EQ(shownTexts(), (QStringList{QLatin1String(kConfirmRestore), QLatin1String(kRestoreFinished)}));
    EXPECT_EQ(snapshot(), first);
    EXPECT_EQ(rowCounts(databasePath(DbFile::Current), mainPassword()).value(QStringLiteral("PendingOrderZCC")), 3);

    // Then the later one, left as the current row.
    clickGridRow(1);
    watcher->clear();
    pressAction();
    EXPECT_EQ(shownTexts(), (QStringList{QLatin1String(kConfirmRestore), QLatin1String(kRestoreFinished)}));
    EXPECT_EQ(snapshot(), second);
    EXPECT_EQ(backupFolders().size(), 2);  // a restore makes no back-up
}

TEST_F(BackUpRestoreWindowTest, ActionChangesNothingUnlessConfirmedWithTheServicesClosed)
{
    openWindow();
    backUpAt(QTime(10, 20, 30));
    changeLiveFiles("changed after the back-up");
    const QMap<QString, QByteArray> live = snapshot();
    const QByteArray log = fileBytes(QDir(backups()).filePath(kLog));

    struct Case {
        const char *label;
        bool servicesClosed;
        Answer confirmation;
        QStringList backUpTexts;
        QStringList restoreTexts;
    };
    const QList<Case> cases{
        {"the services are still open", false, Answer::Yes,
         {QLatin1String(kConfirmBackUp), QLatin1String(kServicesStillOpen)},
         {QLatin1String(kConfirmRestore), QLatin1String(kServicesStillOpen)}},
        {"the operator says no", true, Answer::No, {QLatin1String(kConfirmBackUp)}, {QLatin1String(kConfirmRestore)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        servicesClosed = c.servicesClosed;
        backUpModeAtTheBackUpFolder();
        watcher->clear();
        clockTime.setTime(QTime(12, 0, 0));
        pressAction(c.confirmation);
        EXPECT_EQ(shownTexts(), c.backUpTexts);

        openLogForRestore();
        clickGridRow(0);
        watcher->clear();
        pressAction(c.confirmation);
        EXPECT_EQ(shownTexts(), c.restoreTexts);

        EXPECT_EQ(backupFolders(), QStringList{QFileInfo(backupAt("10-20-30")).fileName()});
        EXPECT_EQ(fileBytes(QDir(backups()).filePath(kLog)), log);
        EXPECT_EQ(snapshot(), live);
        EXPECT_EQ(gridColumn(0), (QStringList{backupAt("10-20-30"), QString()}));
    }
}

TEST_F(BackUpRestoreWindowTest, TheLogPathBoxTakesDigitsAndBackspaceOnly)
{
    openWindow();
    QTest::mouseClick(the<QRadioButton>("Option1_1"), Qt::LeftButton);
    auto *box = the<QPlainTextEdit>("Text1_3");
    ASSERT_TRUE(box->isEnabled());
    EXPECT_EQ(box->toPlainText(), QString());
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("a1-b2 3"));
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("12"));
}

// While an operation runs (here a back-up waiting for the services to close
// their files) the window takes no click and does not close; once it has
// ended, it does.
TEST_F(BackUpRestoreWindowTest, WhileAnOperationRunsTheWindowStaysOpen)
{
    servicesClosed = false;
    bool release = false;
    ServicesPause pause;
    pause.close = [this, &release]() -> QCoro::Task<bool> {
        while (!release)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        servicesClosed = true;
        co_return true;
    };
    pause.open = [this] { servicesClosed = false; };
    setServicesPause(std::move(pause));
    openWindow();
    startAction();
    EXPECT_FALSE(the<QPushButton>("Command4")->isEnabled());
    EXPECT_FALSE(the<QPushButton>("Command1")->isEnabled());
    EXPECT_FALSE(window->close());
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(the<QLabel>("SSPanel5")->text(), QLatin1String(kBannerInProgress));

    release = true;
    QTRY_VERIFY_WITH_TIMEOUT(the<QPushButton>("Command4")->isEnabled(), cc::test::serverWait(10000));
    EXPECT_EQ(shownTexts(), (QStringList{QLatin1String(kConfirmBackUp), QLatin1String(kBackUpFinished)}));
    EXPECT_TRUE(the<QPushButton>("Command1")->isEnabled());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(backupFolders().size(), 1);
    QTest::mouseClick(the<QPushButton>("Command4"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(BackUpRestoreWindowTest, CloseClosesTheWindow)
{
    openWindow();
    QTest::mouseClick(the<QPushButton>("Command4"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_TRUE(watcher->messages().isEmpty());
}

// Where the window goes (with the program's end) while its Action waits, and
// what had happened by then.
struct GoneCase {
    const char *name;
    BackupMode mode;
    const char *atBox = nullptr;                // as this box shows; it is answered Yes once the window has gone
    bool atServicesClose = false;               // while the services close
    std::optional<cc::os::WorkerStep> atStep{}; // as this step of ...
    const char *stepFile = nullptr;             // ... this file of the back-up goes to the worker ...
    int stepTime = 1;                           // ... for this time
    const char *pauses = "";                    // the services' closes and opens, after the Action's click
    bool finished = false;                      // the operation had ended: the back-up logged, the files restored
};

void PrintTo(const GoneCase &c, std::ostream *out)
{
    *out << c.name;
}

using cc::os::WorkerStep;

const GoneCase kGoneCases[] = {
    {.name = "BackUpConfirmation", .mode = BackupMode::BackUp, .atBox = kConfirmBackUp},
    {.name = "BackUpPieceWhileTheServicesServe", .mode = BackupMode::BackUp, .atStep = WorkerStep::CopyPiece,
     .stepFile = "SVRCC/SvTrnCC2030.ZCC.new$"},
    // The last step of the last copy made while the services serve (its copy
    // stored on the disk, before it takes its name): they are then neither
    // closed nor opened again.
    {.name = "BackUpStoreOfTheLastEarlyCopy", .mode = BackupMode::BackUp, .atStep = WorkerStep::Store,
     .stepFile = "SVRCC/SvTrnCC2030.ZCC.new$"},
    {.name = "BackUpServicesClose", .mode = BackupMode::BackUp, .atServicesClose = true, .pauses = "close,open"},
    {.name = "BackUpPieceWhileTheServicesAreClosed", .mode = BackupMode::BackUp, .atStep = WorkerStep::CopyPiece,
     .stepFile = "SVRCC/SvTrnCC2031.ZCC.new$", .pauses = "close,open"},
    // The last step of the last copy made once they are closed: the early
    // copy gone since is not removed.
    {.name = "BackUpStoreOfTheLastLateCopy", .mode = BackupMode::BackUp, .atStep = WorkerStep::Store,
     .stepFile = "SVRCC/SvTrnCC2031.ZCC.new$", .pauses = "close,open"},
    {.name = "BackUpRemovalOfAnEarlyCopy", .mode = BackupMode::BackUp, .atStep = WorkerStep::Remove,
     .stepFile = "SVRCC/SvTrnCC2030.ZCC", .pauses = "close,open"},
    {.name = "BackUpOutcomeBox", .mode = BackupMode::BackUp, .atBox = kBackUpFinished, .pauses = "close,open",
     .finished = true},
    {.name = "RestoreConfirmation", .mode = BackupMode::Restore, .atBox = kConfirmRestore},
    {.name = "RestoreServicesClose", .mode = BackupMode::Restore, .atServicesClose = true, .pauses = "close,open"},
    {.name = "RestoreOutcomeBox", .mode = BackupMode::Restore, .atBox = kRestoreFinished, .pauses = "close",
     .finished = true},
};

constexpr qint64 kPieceBytes = 8 * 1024 * 1024;

class WindowGoesWhileItsWorkWaits : public BackUpRestoreWindowTest, public ::testing::WithParamInterface<GoneCase> {
protected:
    void SetUp() override
    {
        BackUpRestoreWindowTest::SetUp();
        watcher->answerLater = true;
        // A year gone by that nothing has written for an hour, copied while
        // the services serve and gone by the time they are closed; and this
        // year's history, copied once they are closed. Two pieces each.
        writeText(lastYear, QByteArray(kPieceBytes + 5, 'x'));
        QFile file(lastYear);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        writeText(databasePath(DbFile::History, QStringLiteral("2031")), QByteArray(kPieceBytes + 5, 'y'));

        // Services that serve until the work closes them; the year gone by
        // goes as they close.
        setServicesPause(servicesNotingPauses(pauses, servicesClosed, [this]() -> QCoro::Task<> {
            QFile::remove(lastYear);
            if (goAtClose) {
                co_await QCoro::sleepFor(std::chrono::milliseconds(0));
                windowGoes();
            }
        }));
    }

    void windowGoes()
    {
        shownAtTheEnd = shownTexts();
        window.reset();
        windowGone = true;
    }

    // The program's end once its windows have gone, as it runs it: the step
    // in flight on the worker ends and the events posted meanwhile are
    // delivered.
    static void endAsTheProgramDoes()
    {
        cc::os::waitForFileWorker();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The files below the program folder that whole-file work stages or sets aside.
    QStringList stagedOrAside() const
    {
        QStringList found;
        QDirIterator it(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(QLatin1String(kStagedEnding)) || path.endsWith(QLatin1String(kAsideEnding))
                || path == replacementJournalPath())
                found << QDir(folder.path()).relativeFilePath(path);
        }
        return found;
    }

    // The folders the central back-up log offers for a restore.
    QStringList offeredForRestore() const
    {
        const QString log = QDir(backups()).filePath(kLog);
        QStringList folders;
        for (const BackupLogEntry &entry : readBackupLog(log, clockTime).value_or(QList<BackupLogEntry>{}))
            folders << entry.folderPath.trimmed();
        return folders;
    }

    const QString lastYear = databasePath(DbFile::History, QStringLiteral("2030"));
    bool goAtClose = false;
    bool windowGone = false;
    QStringList pauses;
    QStringList shownAtTheEnd;
    QStringList stepsAfterwards;
};

TEST_P(WindowGoesWhileItsWorkWaits, ItsWorkTouchesNothingMoreAndTheNextStartClearsWhatItLeft)
{
    const GoneCase &c = GetParam();
    openWindow();
    QMap<QString, QByteArray> atTheBackUp;
    if (c.mode == BackupMode::Restore) {
        backUpAt(QTime(10, 20, 30));
        ASSERT_EQ(shownTexts(), (QStringList{QLatin1String(kConfirmBackUp), QLatin1String(kBackUpFinished)}));
        atTheBackUp = snapshot();
        changeLiveFiles("changed after the back-up");
        openLogForRestore();
        clickGridRow(0);
    }
    const QMap<QString, QByteArray> before = snapshot();
    const QString cut = backupAt("11-00-00");

    const std::weak_ptr<const bool> work = window->session().handlersRunning();
    watcher->clear();
    pauses.clear();
    watcher->windowGoes = [this] { windowGoes(); };
    if (c.atBox)
        watcher->goneAt = QLatin1String(c.atBox);
    goAtClose = c.atServicesClose;
    const QString stepPath = c.stepFile ? QDir(cut).filePath(QLatin1String(c.stepFile)) : QString();
    int stepTimes = 0;
    cc::os::setWorkerStepWatch([this, &c, stepPath, &stepTimes](WorkerStep step, const QString &path) {
        if (windowGone)
            stepsAfterwards << path;
        else if (c.atStep && step == *c.atStep && path == stepPath && ++stepTimes == c.stepTime)
            windowGoes(); // the step goes to the worker next: in flight once the window has gone
    });
    clockTime.setTime(QTime(11, 0, 0));
    startAction();
    QTRY_VERIFY_WITH_TIMEOUT(windowGone, cc::test::serverWait(10000));
    endAsTheProgramDoes();

    // The work has ended: no handler is left waiting, and none showed a box
    // or handed the worker a step once the window had gone.
    EXPECT_TRUE(work.expired()) << "a handler of the window is still suspended";
    QStringList shown = shownAtTheEnd;
    if (c.atBox)
        shown << QLatin1String(c.atBox);
    EXPECT_EQ(shownTexts(), shown);
    EXPECT_EQ(stepsAfterwards, QStringList());
    EXPECT_EQ(pauses, QString::fromLatin1(c.pauses).split(u',', Qt::SkipEmptyParts));

    if (c.mode == BackupMode::BackUp) {
        EXPECT_EQ(snapshot(), before);
        const bool folderMade = !c.atBox || QLatin1String(c.atBox) != QLatin1String(kConfirmBackUp);
        EXPECT_EQ(backupFolders(), folderMade ? QStringList{QFileInfo(cut).fileName()} : QStringList());
        // A back-up cut short leaves its folder noted, and the piece under
        // way was its copy's last.
        EXPECT_EQ(backupUnderWay(), folderMade && !c.finished ? cut : QString());
        if (c.atStep == WorkerStep::CopyPiece) {
            EXPECT_EQ(QFileInfo(stepPath).size(), kPieceBytes);
        }
    } else {
        EXPECT_EQ(snapshot(), c.finished ? atTheBackUp : before);
        EXPECT_EQ(backupFolders(), QStringList{QFileInfo(backupAt("10-20-30")).fileName()});
    }

    recoverMaintenanceLeftovers(); // the next start
    EXPECT_EQ(stagedOrAside(), QStringList());
    EXPECT_EQ(backupUnderWay(), QString());
    EXPECT_EQ(offeredForRestore().contains(cut), c.mode == BackupMode::BackUp && c.finished);
}

INSTANTIATE_TEST_SUITE_P(AtEachWait, WindowGoesWhileItsWorkWaits, ::testing::ValuesIn(kGoneCases),
                         [](const ::testing::TestParamInfo<GoneCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace backup_restore_window_test
} // namespace cc::db::test
