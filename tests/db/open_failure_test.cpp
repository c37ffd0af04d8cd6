/*
 * Runs openers on database files keyed with another family's password and checks what the operator
 * sees, what the caller gets and what the target handle holds afterwards. A failed open shows a
 * box or none, takes the scripted answer, then tries again or throws DatabaseOpenError, which also
 * tells whether the program's end was asked for. The fixture lays down the files that make the
 * opens fail; some tests put in a presenter that changes the login, the workspaces or the
 * program's state while a box is up.
 */
#include "db/OpenFailure.h"
#include "db/Openers.h"

#include "platform/os/PostedTurn.h"

#include "support/DbFilesTestSupport.h"
#include "support/AwaitTask.h"

namespace open_failure_test {

using namespace cc::db;
using namespace cc::db::test;
using cc::ui::Answer;
using cc::ui::Buttons;
using cc::ui::Icon;

namespace {

const QString kTextR = QStringLiteral(
    "Somebody attempt to access to a 'VERY-IMPORTANT' file !.\n\nYou must close it to continue.");
const QString kTextW = QStringLiteral(
    "Somebody is trying to access to your important-data file. Please close it and press 'Enter' to continue.");
const QString kTextM = QStringLiteral(
    "You have created a new setting, but different password encountered due to your existing-database. "
    "Please delete 'MainZOTA'  and 'MainLocalZOTA' file to re-setting and continue.");
const QString kTextB = QStringLiteral("Illegal procedure encountered !");
const QString kTextI = QStringLiteral("Illegal Access !. Please close your DataBase and restart Server");

// Runs a callback each time a box is shown, then answers as scripted.
class ActingBoxes : public cc::ui::ScriptedBoxes {
public:
    // Runs before the base class takes the queued answer, so whatever it changes is in force when
    // the opener acts on that answer. It may stay empty: showMessage tests it first, since calling
    // an empty std::function throws.
    std::function<void()> onShow;
    QCoro::Task<Answer> showMessage(cc::ui::MessageBoxRequest request) override
    {
        if (onShow)
            onShow();
        return ScriptedBoxes::showMessage(std::move(request));
    }
};

class OpenFailureTest : public DbFilesTest {
protected:
    void SetUp() override
    {
        DbFilesTest::SetUp();
        // Files that open with none of their family's passwords.
        MakeDataFolder();
        // The keys are crossed: Main and Current open with the main password but get the local
        // one, and history 2031 the other way round. As the files exist, the openers meet a wrong
        // password instead of creating them.
        createWith(databasePath(DbFile::Main), localPassword());
        createWith(databasePath(DbFile::Current), localPassword());
        createWith(databasePath(DbFile::History, u"2031"), mainPassword());
    }
};

// One opener and the outcome expected of it. The target is a function, not a pointer to a slot
// member, because SetupDatabase lives among the program-wide handles.
struct BoxCase {
    const char *name;
    std::function<QCoro::Task<>(SlotDatabases &)> open;
    std::function<DatabasePtr &(SlotDatabases &)> target;
    QList<Answer> answers;
    int retrySetting;  // -1: the default
    int boxesShown;
    Icon icon;
    Buttons buttons;
    QString text;
    bool programEndAsked;
};

DatabasePtr &setupTarget(SlotDatabases &)
{
    return programDatabases().SetupDatabase;
}

} // namespace

TEST_F(OpenFailureTest, EachOpenerAnswersAFailureWithItsBoxAndEndsWithAnEmptyTarget)
{
    const auto depo = [](SlotDatabases &s) -> DatabasePtr & { return s.DepoDatabase; };
    const auto trnPerf = [](SlotDatabases &s) -> DatabasePtr & { return s.TrnPerformanceDatabase; };
    const auto trn = [](SlotDatabases &s) -> DatabasePtr & { return s.TrnDatabase; };
    // Each failed try of a box R or W opener shows its box again. By default that is 1 first try +
    // 3 retries = 4 boxes; with the setting at 1 it is 1 + 1 = 2. Running out of tries fails the
    // open without asking for the program's end, while Cancel asks for it, even at the fourth box.
    const BoxCase cases[] = {
        {"R: Retry three times, then Cancel", OpenFileCustomerOnline, depo,
         {Answer::Retry, Answer::Retry, Answer::Retry, Answer::Cancel}, -1, 4, Icon::Critical, Buttons::RetryCancel,
         kTextR, true},
        {"R: Cancel at once", OpenFileCustomerOnline, depo, {Answer::Cancel}, -1, 1, Icon::Critical,
         Buttons::RetryCancel, kTextR, true},
        {"R: Retry without end is bounded", OpenFileCustomerOnline, depo, {}, -1, 4, Icon::Critical,
         Buttons::RetryCancel, kTextR, false},
        {"R: the bound is a setting", OpenFileSumCCMonitor,
         [](SlotDatabases &s) -> DatabasePtr & { return s.MonitorDatabase; }, {}, 1, 2, Icon::Critical,
         Buttons::RetryCancel, kTextR, false},
        {"W: bounded", OpenPerformanceOnline, trnPerf, {}, -1, 4, Icon::Exclamation, Buttons::OK, kTextW, false},
        {"M: current database", OpenFileGeoGraphyOnline, depo, {}, -1, 1, Icon::Critical, Buttons::OK, kTextM, true},
        {"M: history database", OpenFileHistoryTRNPrice, trn, {}, -1, 1, Icon::Critical, Buttons::OK, kTextM, true},
        {"B", [](SlotDatabases &) { return OpenMainFile(); }, setupTarget, {}, -1, 1, Icon::Critical, Buttons::OK,
         kTextB, false},
        {"I", OpenFileMasterWareHouse, trnPerf, {}, -1, 1, Icon::Information, Buttons::OK, kTextI, false},
        {"to the caller",
         [](SlotDatabases &s) -> QCoro::Task<> {
             // This opener is no coroutine. The co_return makes the lambda one, so the exception
             // travels in the task and comes out of awaitTask as for the other cases.
             OpenFileHistoryTRN(s, QStringLiteral("2031"));
             co_return;
         },
         trn, {}, -1, 0, Icon::None, Buttons::OK, {}, false},
    };
    for (const BoxCase &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.retrySetting >= 0)
            cc::settings::Settings::setValue(QStringLiteral("Database/OpenRetries"), c.retrySetting);
        else
            cc::settings::Settings::remove(QStringLiteral("Database/OpenRetries"));
        boxes->clear();
        for (Answer answer : c.answers)
            boxes->queueAnswer(answer);

        // The target holds an open handle from before.
        SlotDatabases slot;
        OpenFileHistoryTRN(slot, QStringLiteral("2030"));
        // SetUp makes no file for 2030, so the open above succeeds. Its handle in the target gives
        // the later emptiness check its meaning: a failed open must drop the old handle, not leave
        // the caller working on the wrong file.
        c.target(slot) = slot.TrnDatabase;

        bool endAsked = false;
        int number = 0;
        try {
            cc::test::awaitTask(c.open(slot));
            ADD_FAILURE() << "the open did not fail";
        } catch (const DatabaseOpenError &error) {
            endAsked = error.programEndAsked();
            number = error.number();
        }
        EXPECT_EQ(number, cc::engine::err::NotValidPassword);
        EXPECT_EQ(endAsked, c.programEndAsked);
        EXPECT_FALSE(c.target(slot));
        ASSERT_EQ(boxes->messages().size(), c.boxesShown);
        for (const auto &shown : boxes->messages()) {
            EXPECT_EQ(shown.request.text, c.text);
            EXPECT_EQ(shown.request.icon, c.icon);
            EXPECT_EQ(shown.request.buttons, c.buttons);
            EXPECT_EQ(shown.request.title, cc::ui::programTitle());
        }
    }
    cc::settings::Settings::remove(QStringLiteral("Database/OpenRetries"));
}

TEST_F(OpenFailureTest, ARetryOpensWithItsOwnFileAndPasswordWhateverRanWhileTheBoxWaited)
{
    auto acting = std::make_shared<ActingBoxes>();
    cc::ui::ScopedPresenter scope(acting);
    // The current database carries the main password of another log-in.
    QFile::remove(databasePath(DbFile::Current));
    // The login changes just long enough to key the file for op2. Put back afterwards, it makes
    // the first try fail and brings up the box.
    setLoginPassword(QStringLiteral("op2"));
    createWith(databasePath(DbFile::Current), mainPassword(QStringLiteral("op2")));
    setLoginPassword(kLogin);

    SlotDatabases other;
    acting->onShow = [&] {
        // Meanwhile another connection opens a history file (local family),
        // every workspace is closed, and the operator logs in right.
        cc::dataguard::setDataGuardMode(cc::dataguard::kLocalFamilyMode);
        OpenFileHistoryTRN(other, QStringLiteral("2030"));
        cc::engine::Engine::instance().closeAll();
        setLoginPassword(QStringLiteral("op2"));
    };
    acting->queueAnswer(Answer::Retry);

    SlotDatabases slot;
    // The retry must derive its password from the login now in force, op2, and return to the main
    // family after the callback left the local one. Reusing the first try's password would fail
    // again and show a second box.
    cc::test::awaitTask(OpenFileCustomerOnline(slot));
    ASSERT_TRUE(slot.DepoDatabase);
    EXPECT_TRUE(slot.DepoDatabase->isOpen());
    EXPECT_EQ(slot.DepoDatabase->name(), databasePath(DbFile::Current));
    EXPECT_EQ(acting->messages().size(), 1);
}

// The program's end closes the box of a very important file while its open
// waits: its only button answers, and the open is not tried again (the boxes
// of a new try would be answered by themselves, on standard error).
TEST_F(OpenFailureTest, AnOpenWhoseBoxTheProgramsEndClosedIsNotTriedAgain)
{
    auto acting = std::make_shared<ActingBoxes>();
    cc::ui::ScopedPresenter scope(acting);
    acting->onShow = [] { cc::os::beginProgramEnd(); };
    acting->queueAnswer(Answer::OK);
    // The destructor cancels the program's end on every way out of the test, an exception
    // included, so that later tests do not run in a program that is ending.
    struct EndCancelled {
        ~EndCancelled() { cc::os::cancelProgramEnd(); }
    } cancelled;

    SlotDatabases slot;
    ::testing::internal::CaptureStderr();
    bool failed = false;
    try {
        cc::test::awaitTask(OpenPerformanceOnline(slot));
    } catch (const DatabaseOpenError &) {
        failed = true;
    }
    const std::string answeredAlone = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(failed);
    EXPECT_FALSE(slot.TrnPerformanceDatabase);
    EXPECT_EQ(acting->messages().size(), 1);
    // The count above cannot reveal a new try by itself, because boxes answered by themselves
    // would not reach this presenter. Their trace on standard error would.
    EXPECT_EQ(answeredAlone.find("message box"), std::string::npos) << answeredAlone;
}

TEST_F(OpenFailureTest, ShowDatabasePasswordMismatchShowsBoxMAndAsksForTheEnd)
{
    try {
        cc::test::awaitTask(ShowDatabasePasswordMismatch());
        FAIL() << "it returned";
    } catch (const DatabaseOpenError &error) {
        EXPECT_TRUE(error.programEndAsked());
        // The request's failure reply carries no path and no engine detail.
        EXPECT_STREQ(error.what(), "The database cannot be opened.");
    }
    ASSERT_EQ(boxes->messages().size(), 1);
    EXPECT_EQ(boxes->messages().first().request.text, kTextM);
}

} // namespace open_failure_test
