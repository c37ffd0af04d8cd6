/*
 * Runs the log-in panel's logic on database files in a test folder: the first-time set-up, the
 * log-in and the change of the password. A test loads a panel with loadedPanel, queues the answers
 * to the boxes and the typed passwords, and lets loginOrSetup or changePassword run to its end. It
 * then compares the outcome with the recorded boxes and windows and with the rows stored in the
 * files. Tests that need a finished server call makeServer first, which clears those records
 * again. The engine's databases are closed between the panel's work and a fresh look at the files.
 */
#include "db/FileCreation.h"
#include "db/MaintenanceFiles.h"
#include "db/PasswordFamilies.h"
#include "platform/dataguard/DataGuardBracket.h"
#include "platform/dataguard/PasswordPieces.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Workspace.h"
#include "platform/os/SystemCalls.h"
#include "startup/PasswordPanelLogic.h"
#include "startup/SetupFiles.h"

#include "StartUpTestFolder.h"
#include "support/AwaitTask.h"

#include <QFileInfo>

namespace password_panel_test {

using namespace cc::startup;
using cc::startup::test::StartUpTestFolder;

namespace {

using Row = QMap<QString, QVariant>;

// Copies the first row into a map from field name to value, so that it can be read once the
// recordset is closed. An empty table gives an empty map, where a missing field reads as 0 or as
// empty text. A check for 0 alone would therefore pass without a row; the checks for 2 or for a
// single space would not.
Row firstRow(const std::shared_ptr<cc::engine::Database> &database)
{
    Row row;
    auto rows = database->openRecordset(QStringLiteral("ComputerSetup"));
    if (rows->recordCount() == 0)
        return row;
    rows->moveFirst();
    for (int i = 0; i < rows->fieldCount(); ++i)
        row[rows->fieldName(i)] = rows->value(i);
    rows->close();
    return row;
}

class PanelTest : public StartUpTestFolder {
protected:
    void SetUp() override
    {
        StartUpTestFolder::SetUp();
        // The hook only counts its calls, which shows whether a set-up or log-in got as far as
        // loading the master calendar.
        startUpHooks().loadMasterCalendar = [this]() -> QCoro::Task<> {
            ++masterCalendarLoads;
            co_return;
        };
        // Notes each copy as "source -> target" and copies nothing, so a test can check that a
        // copy was asked for, and between which files.
        startUpHooks().copyCalenderTables = [this](const QString &source, const QString &target) {
            copies << source + QStringLiteral(" -> ") + target;
        };
        // Distinct values, so that the set-up test can find each of them again in the stored rows.
        // The log-in bypass keeps its default here; the test that needs it sets it before the
        // panel is built.
        newServer.infoCenterAddress = QStringLiteral("10.1.2.3");
        newServer.infoCenterModule = 4;
        newServer.linkPassword = QStringLiteral("linkpw");
        newServer.location = QStringLiteral("DEPOT");
    }

    // Starts the way the program does: reads the set-up, loads the panel.
    PasswordPanelLogic loadedPanel()
    {
        // The local set-up is read again at each call, so a second call within one test acts as
        // the next start of the program.
        cc::test::awaitTask(cc::db::ReadLocalComputerSetup());
        PasswordPanelLogic panel(newServer);
        cc::test::awaitTask(panel.load());
        return panel;
    }

    // A first-time set-up with `password`, as the operator does it.
    void makeServer(const QString &password)
    {
        PasswordPanelLogic panel = loadedPanel();
        // The question whether to make a server falls to No unless an answer is queued, so Yes has
        // to be there before the panel runs.
        boxes->queueAnswer(cc::ui::Answer::Yes);
        auto answers = prompt({password});
        // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore
        // wrap makeServer in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(cc::test::awaitTask(panel.loginOrSetup(answers)), LoginOutcome::MainWindow);
        // The records start empty for the caller, whose counts then cover only its own steps, and
        // the databases are closed so that the next panel opens the files afresh.
        boxes->clear();
        shownWindows.clear();
        cc::engine::Engine::instance().closeAll();
    }

    // Opening the file needs its password and throws with a wrong one, so this also proves which
    // password the file opens with.
    Row mainRow(const QString &password) { return firstRow(mainDatabase(password)); }
    Row localRow() { return firstRow(localDatabase()); }

    NewServerRow newServer;
    // makeServer does not reset this count: after it the value is already 1.
    int masterCalendarLoads = 0;
    QStringList copies;
};

} // namespace

TEST_F(PanelTest, FirstTimeSetupMakesThisComputerTheServer)
{
    PasswordPanelLogic panel = loadedPanel();
    EXPECT_TRUE(panel.look().firstTimeSetup);
    EXPECT_EQ(panel.look().loginButtonCaption, QStringLiteral("Make &SERVER"));
    EXPECT_FALSE(panel.look().changeButtonVisible);

    // One Yes for the question and one typed password are all that a first set-up takes.
    boxes->queueAnswer(cc::ui::Answer::Yes);
    auto answers = prompt({QStringLiteral("secret")});
    EXPECT_EQ(cc::test::awaitTask(panel.loginOrSetup(answers)), LoginOutcome::MainWindow);
    EXPECT_EQ(masterCalendarLoads, 1);
    ASSERT_EQ(shownWindows.size(), 1);
    EXPECT_TRUE(shownWindows[0].contains(QStringLiteral("Enter NEW Password here")));
    ASSERT_EQ(boxes->messages().size(), 1);
    const auto &question = boxes->messages().first().request;
    EXPECT_EQ(question.text, QStringLiteral("You have selected to Make SERVER.\r\nAre you sure to continue ?"));
    EXPECT_EQ(question.buttons, cc::ui::Buttons::YesNo);
    EXPECT_EQ(question.defaultAnswer, cc::ui::Answer::No);
    // There is no current database yet, so nothing is to be copied into the new MainZOTA; with an
    // existing one a copy is asked for.
    EXPECT_TRUE(copies.isEmpty());
    EXPECT_EQ(cc::db::LoginPassword(), QStringLiteral("secret"));
    cc::engine::Engine::instance().closeAll();

    const Row server = mainRow(QStringLiteral("secret"));
    // The value 2 marks the server. With 1 in this field a log-in ends in PanelClosed instead of
    // MainWindow.
    EXPECT_EQ(server.value(QStringLiteral("ComputerSetupCalender")).toInt(), 2);
    EXPECT_EQ(server.value(QStringLiteral("MasterCalenderTCPIP")).toString(), QStringLiteral("10.1.2.3"));
    EXPECT_EQ(server.value(QStringLiteral("ClosingCalender")).toInt(), 0);
    EXPECT_EQ(server.value(QStringLiteral("RemoteTCPIPPassword")).toString(), QStringLiteral("linkpw"));
    EXPECT_EQ(server.value(QStringLiteral("ModuleOfInfoCenter")).toInt(), 4);
    EXPECT_EQ(server.value(QStringLiteral("ShowMasterServer")).toInt(), 0);
    // A blank text field holds a single space and not an empty text, so a comparison with an empty
    // string would fail here.
    EXPECT_EQ(server.value(QStringLiteral("AutoLoginPassword")).toString(), QStringLiteral(" "));
    EXPECT_EQ(server.value(QStringLiteral("PasswordLama")).toString(), QStringLiteral(" "));
    EXPECT_EQ(server.value(QStringLiteral("LocationName")).toString(), QStringLiteral("DEPOT"));

    const Row local = localRow();
    EXPECT_EQ(local.value(QStringLiteral("ComputerSetupCalender")).toInt(), 2);
    EXPECT_EQ(local.value(QStringLiteral("MasterCalenderTCPIP")).toString(), QStringLiteral("10.1.2.3"));
    EXPECT_EQ(local.value(QStringLiteral("RemoteTCPIPPassword")).toString(), QStringLiteral("linkpw"));
    EXPECT_EQ(local.value(QStringLiteral("ModuleOfInfoCenter")).toInt(), 4);
    EXPECT_EQ(local.value(QStringLiteral("ShowMasterServer")).toInt(), 0);
    // Without the log-in bypass the password is not kept in the local row.
    EXPECT_EQ(local.value(QStringLiteral("AutoLoginPassword")).toString(), QStringLiteral(" "));
    EXPECT_EQ(local.value(QStringLiteral("LocalComputerName")).toString(), QStringLiteral(" "));

    // From the next start the panel shows its log-in face.
    PasswordPanelLogic next = loadedPanel();
    EXPECT_FALSE(next.look().firstTimeSetup);
    EXPECT_EQ(next.look().loginButtonCaption, QStringLiteral("&PASSWORD TO LOGIN"));
    EXPECT_TRUE(next.look().changeButtonVisible);
}

TEST_F(PanelTest, WithTheBypassTheLocalRowKeepsThePasswordForTheNextStart)
{
    // Set before makeServer, because newServer is handed to the panel when it is built.
    newServer.loginBypass = 1;
    ASSERT_NO_FATAL_FAILURE(makeServer(QStringLiteral("secret")));
    EXPECT_EQ(localRow().value(QStringLiteral("AutoLoginPassword")).toString(), QStringLiteral("secret"));
    cc::test::awaitTask(cc::db::ReadLocalComputerSetup());
    // With the bypass this field reads 1 after the set-up; without it the set-up stores 0.
    EXPECT_EQ(cc::db::computerSetup().ShowMasterServer, 1);
    EXPECT_EQ(cc::db::LoginPassword(), QStringLiteral("secret"));
}

TEST_F(PanelTest, NoToMakeServerOrNoPasswordChangesNothing)
{
    PasswordPanelLogic panel = loadedPanel();
    // A password lies ready, but the question comes first and ends the work, so no password window
    // is shown.
    auto unused = prompt({QStringLiteral("secret")});
    EXPECT_EQ(cc::test::awaitTask(panel.loginOrSetup(unused)), LoginOutcome::Unchanged);  // No is the default
    EXPECT_TRUE(shownWindows.isEmpty());

    // The same panel can be used again after Unchanged. This time the question is passed and the
    // password window is cancelled, which still comes before MainZOTA is created or the calendar
    // loaded.
    boxes->queueAnswer(cc::ui::Answer::Yes);
    auto cancelled = prompt({});
    EXPECT_EQ(cc::test::awaitTask(panel.loginOrSetup(cancelled)), LoginOutcome::Unchanged);
    EXPECT_FALSE(QFileInfo::exists(mainZotaPath()));
    EXPECT_EQ(masterCalendarLoads, 0);
}

TEST_F(PanelTest, WrongLogInPasswordIsRefusedAndAskedAgain)
{
    ASSERT_NO_FATAL_FAILURE(makeServer(QStringLiteral("secret")));
    PasswordPanelLogic panel = loadedPanel();
    // One call handles both entries: the panel asks again by itself after a wrong password, which
    // gives two windows but only one box.
    auto answers = prompt({QStringLiteral("wrong"), QStringLiteral("secret")});
    EXPECT_EQ(cc::test::awaitTask(panel.loginOrSetup(answers)), LoginOutcome::MainWindow);
    ASSERT_EQ(boxes->messages().size(), 1);
    EXPECT_EQ(boxes->messages()[0].request.text, QStringLiteral("You have entered a WRONG Password !"));
    EXPECT_EQ(boxes->messages()[0].request.title, QStringLiteral("PASSWORD TO LOGIN by Vantrel Corporation"));
    EXPECT_EQ(boxes->messages()[0].request.icon, cc::ui::Icon::Critical);
    ASSERT_EQ(shownWindows.size(), 2);
    for (const QString &window : shownWindows) {
        EXPECT_TRUE(window.contains(QStringLiteral("PASSWORD TO LOGIN by Vantrel Corporation")));
        EXPECT_TRUE(window.contains(QStringLiteral("Enter your CURRENT Password here")));
    }
}

TEST_F(PanelTest, ALogInOnAComputerThatIsNotTheServerClosesThePanel)
{
    ASSERT_NO_FATAL_FAILURE(makeServer(QStringLiteral("secret")));
    {
        // The inner scope lets go of this handle before closeAll, so the panel has to open the
        // file again and reads the changed row.
        auto database = mainDatabase(QStringLiteral("secret"));
        database->execute(QStringLiteral("UPDATE ComputerSetup SET ComputerSetupCalender = 1"));
    }
    cc::engine::Engine::instance().closeAll();
    PasswordPanelLogic panel = loadedPanel();
    auto answers = prompt({QStringLiteral("secret")});
    // The password is right, and the outcome depends only on the row: the value 1 reaches the
    // set-up in memory and the panel closes without a second calendar load.
    EXPECT_EQ(cc::test::awaitTask(panel.loginOrSetup(answers)), LoginOutcome::PanelClosed);
    EXPECT_EQ(cc::db::computerSetup().ComputerSetupCalender, 1);
    EXPECT_EQ(masterCalendarLoads, 1);  // the set-up only
}

TEST_F(PanelTest, NewServerOverAnExistingCurrentDatabaseNeedsItsPassword)
{
    // The creating call is given no password, so the log-in password has to be set first for the
    // file to open with "older".
    cc::db::setLoginPassword(QStringLiteral("older"));
    cc::db::MakeDataFolder();
    cc::db::CreateDatabaseIfMissing(currentDatabasePath(), cc::db::PasswordFamily::Main);
    ASSERT_TRUE(QFileInfo::exists(currentDatabasePath()));

    PasswordPanelLogic panel = loadedPanel();
    boxes->queueAnswer(cc::ui::Answer::Yes);
    auto answers = prompt({QStringLiteral("newer"), QStringLiteral("older")});
    // The question is asked once. "newer" does not open the existing database and brings the
    // second box; "older" does, and the set-up goes on without a new question.
    EXPECT_EQ(cc::test::awaitTask(panel.loginOrSetup(answers)), LoginOutcome::MainWindow);
    ASSERT_EQ(boxes->messages().size(), 2);
    EXPECT_EQ(boxes->messages()[1].request.text,
              QStringLiteral("You must enter the same password with the previous one. Your current database is exist."));
    ASSERT_EQ(shownWindows.size(), 2);
    EXPECT_TRUE(shownWindows[1].contains(QStringLiteral("Enter NEW Password here")));  // two boxes again
    // The existing current database is the source and the new MainZOTA the target.
    EXPECT_EQ(copies, QStringList{currentDatabasePath() + QStringLiteral(" -> ") + mainZotaPath()});
}

TEST_F(PanelTest, NewServerIsRefusedWhileThisYearsHistoryFileExists)
{
    // The year comes from the program's clock, so the test makes the same file that the panel
    // looks for.
    const QString history = cc::db::databasePath(cc::db::DbFile::History, QString::number(cc::os::ProgramClock::today().year()));
    cc::db::MakeDataFolder();
    cc::db::CreateDatabaseIfMissing(history, cc::db::PasswordFamily::Local);
    ASSERT_TRUE(QFileInfo::exists(history));

    PasswordPanelLogic panel = loadedPanel();
    boxes->queueAnswer(cc::ui::Answer::Yes);
    // Each of the two entries meets the same refusal, then the answers run out, which counts as a
    // cancel and ends the call with Unchanged. The first box, skipped by mid(1) below, is the
    // question about making a server.
    auto answers = prompt({QStringLiteral("secret"), QStringLiteral("secret")});
    EXPECT_EQ(cc::test::awaitTask(panel.loginOrSetup(answers)), LoginOutcome::Unchanged);
    const QString refusal = QStringLiteral("Your current '") + history
        + QStringLiteral("' is exist.\r\nTo Create a New-Set of Database, you must delete all existing database-file.");
    EXPECT_EQ(messageTexts().mid(1), QStringList(2, refusal));
    EXPECT_FALSE(QFileInfo::exists(mainZotaPath()));
}

TEST_F(PanelTest, PasswordChangeChecksTheCurrentPasswordAndTheNewLength)
{
    ASSERT_NO_FATAL_FAILURE(makeServer(QStringLiteral("secret")));
    PasswordPanelLogic panel = loadedPanel();
    // Fourteen characters are accepted and fifteen are not: with the added 'o' the password is too
    // long, without it the change goes through.
    const QString fourteen = QStringLiteral("abcdefghijklmn");
    // The entries are used in order: a wrong current password, the right one, a new one that is
    // too long, and one that fits. A refused entry repeats only its own step, so the current
    // password is not asked for again after the length refusal.
    auto answers = prompt({QStringLiteral("wrong"), QStringLiteral("secret"), fourteen + QLatin1Char('o'), fourteen});
    EXPECT_TRUE(cc::test::awaitTask(panel.changePassword(answers)));
    EXPECT_EQ(messageTexts(), (QStringList{QStringLiteral("Wrong Password !"), QStringLiteral("Password too long!"),
                                           QStringLiteral("Password changed!")}));
    for (const auto &shown : boxes->messages())
        EXPECT_EQ(shown.request.title, QStringLiteral("PASSWORD MAINTENANCE by Vantrel Corporation"));
    EXPECT_EQ(cc::db::LoginPassword(), fourteen);
    ASSERT_EQ(shownWindows.size(), 4);
    EXPECT_TRUE(shownWindows[2].contains(QStringLiteral("Enter NEW Password here")));
    cc::engine::Engine::instance().closeAll();

    // The previous password is not kept anywhere.
    EXPECT_EQ(mainRow(fourteen).value(QStringLiteral("PasswordLama")).toString(), QStringLiteral(" "));
    // The file is closed first, so that the try with the old password is a fresh opening.
    cc::engine::Engine::instance().closeAll();
    EXPECT_ANY_THROW(mainDatabase(QStringLiteral("secret")));
}

// The files hold the new password when the panel's tidying of MainZOTA's row
// fails (another work holds the file): the failure has its box, the log-in
// takes the new password, and a line says that the files open with it.
TEST_F(PanelTest, AFailureOnceTheFilesHoldTheNewPasswordSaysThatTheyDo)
{
    ASSERT_NO_FATAL_FAILURE(makeServer(QStringLiteral("secret")));
    PasswordPanelLogic panel = loadedPanel();
    auto answers = prompt({QStringLiteral("secret"), QStringLiteral("fresh")});
    // A workspace of its own keeps the file open as another user of it would, apart from the
    // panel's work.
    const std::shared_ptr<cc::engine::Workspace> holder
        = cc::engine::Engine::instance().createWorkspace(QStringLiteral("Holder"));
    std::shared_ptr<cc::engine::Database> held;
    const QString main = mainZotaPath();
    // As the change clears away the old MainZOTA, its new one is held.
    cc::db::setFileStepFault([&](cc::db::FileStep step, const QString &path) {
        // The hook serves as a signal here and not as a fault: it returns false at every step, so
        // the steps go on. When the old file that was set aside is about to be deleted, the new
        // MainZOTA is already in its place and opens with "fresh".
        if (step == cc::db::FileStep::DeleteAside && path == cc::db::asidePath(main))
            held = holder->openDatabase(main, true, false,
                                        cc::db::openConnectText(
                                            cc::db::mainPasswordWith(QStringLiteral("fresh"),
                                                                     cc::dataguard::passwordPieces().CurrentMidPart)));
        return false;
    });
    ::testing::internal::CaptureStderr();
    // The call reports false although the password did change, so false alone does not mean that
    // the old password still holds.
    EXPECT_FALSE(cc::test::awaitTask(panel.changePassword(answers)));
    const QString line = QString::fromStdString(::testing::internal::GetCapturedStderr());
    // The hook refers to local variables of this test, so it has to be removed before they go out
    // of scope.
    cc::db::setFileStepFault({});
    // Shows that the step was reached and the file was really held; otherwise the checks below
    // would say nothing about this case.
    ASSERT_TRUE(held);
    held->close();
    EXPECT_TRUE(line.contains(QStringLiteral("ccserver: the log-in password was changed, and what followed failed: "
                                             "MainZOTA.ZCC opens with the new password.")))
        << qPrintable(line);
    // The line may name the file, but must not give the password away.
    EXPECT_FALSE(line.contains(QStringLiteral("fresh")));
    EXPECT_EQ(cc::db::LoginPassword(), QStringLiteral("fresh"));
    EXPECT_FALSE(messageTexts().contains(QStringLiteral("Password changed!")));
    cc::engine::Engine::instance().closeAll();
    EXPECT_NO_THROW(mainDatabase(QStringLiteral("fresh")));
}

TEST_F(PanelTest, PasswordChangeEndsWithoutChangeWhenNothingIsTyped)
{
    ASSERT_NO_FATAL_FAILURE(makeServer(QStringLiteral("secret")));
    PasswordPanelLogic panel = loadedPanel();
    auto answers = prompt({QStringLiteral("secret")});  // then the new password is cancelled
    // A cancel gives false, just as a failure does, but shows no box. The file then still opens
    // with the old password.
    EXPECT_FALSE(cc::test::awaitTask(panel.changePassword(answers)));
    EXPECT_TRUE(boxes->messages().isEmpty());
    cc::engine::Engine::instance().closeAll();
    EXPECT_NO_THROW(mainDatabase(QStringLiteral("secret")));
}

TEST_F(PanelTest, ChangeButtonOnlyAtTheFirstShowing)
{
    ASSERT_NO_FATAL_FAILURE(makeServer(QStringLiteral("secret")));
    // With a server in place the change button would otherwise be visible, so its absence comes
    // from this flag, which is set before the panel loads.
    startValues().PanelFirstShowing = false;
    EXPECT_FALSE(loadedPanel().look().changeButtonVisible);
}

} // namespace password_panel_test
