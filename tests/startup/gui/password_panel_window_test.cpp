/*
 * Runs the password panel on the test's own data folder, whose contents decide its face:
 * first-time set-up until a server has been made, log-in afterwards. The fixture gives the panel
 * callbacks that only record a request for the main window or the program's end, so a test can go
 * on after either. Answers to questions and steps for the password window are queued before the
 * click that needs them. Tests of the log-in face call makeServer first and then load a new panel.
 */
#include "platform/os/OperatingSystem.h"
#include "startup/SetupFiles.h"
#include "startup/gui/DuruzaDU.h"
#include "startup/gui/PasswordPanelWindow.h"
#include "startup/gui/WindowedStart.h"

#include "ModalDriver.h"
#include "startup/StartUpTestFolder.h"
#include "support/AwaitTask.h"
#include "support/gui/WholeTexts.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>

namespace password_panel_window_test {

using namespace cc::startup;
using namespace cc::startup::gui;
using namespace cc::startup::gui::test;
using cc::startup::test::StartUpTestFolder;

namespace {

class PanelWindow : public StartUpTestFolder {
protected:
    // The set-up is read and the logic loaded before the window is built, so the face fits the
    // folder as it stands at this call. The callbacks point into the fixture, so the panel must
    // not outlive it.
    std::unique_ptr<PasswordPanelWindow> loadedPanel()
    {
        cc::test::awaitTask(cc::db::ReadLocalComputerSetup());
        auto logic = std::make_unique<PasswordPanelLogic>();
        cc::test::awaitTask(logic->load());
        auto window = std::make_unique<PasswordPanelWindow>(
            std::move(logic), [this] { ++mainWindows; }, [this](int code) { exitCodes << code; }, prompt_);
        window->show();
        return window;
    }

    // The first-time set-up through the panel, as the operator does it.
    void makeServer(const QString &password)
    {
        auto panel = loadedPanel();
        boxes->queueAnswer(cc::ui::Answer::Yes);
        ModalDriver driver("PasswordForm");
        driver.then(typePassword(password, password));
        child<QPushButton>(panel.get(), "Command2")->click();
        ASSERT_TRUE(driver.finish());
        ASSERT_EQ(mainWindows, 1);
        // Clears what the set-up brought up, so that messageTexts() later lists only the test's
        // own messages. mainWindows is left at 1, and later checks count from there.
        boxes->clear();
        cc::engine::Engine::instance().closeAll();
    }

    GuiPasswordPrompt prompt_;
    int mainWindows = 0;
    QList<int> exitCodes;
};

} // namespace

TEST_F(PanelWindow, FirstTimeFaceMakesTheServer)
{
    auto panel = loadedPanel();
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Password Panel - CALLS-CYCLE Module by Vantrel International"));
    EXPECT_TRUE(child<QWidget>(panel.get(), "SSPanel1")->isVisible());
    EXPECT_FALSE(child<QWidget>(panel.get(), "Picture2")->isVisible());
    EXPECT_EQ(child<QLabel>(panel.get(), "Label1")->text(), QStringLiteral("FIRST TIME INSTALLATION"));
    EXPECT_EQ(child<QPushButton>(panel.get(), "Command2")->text(), QStringLiteral("Make &SERVER"));
    EXPECT_FALSE(child<QPushButton>(panel.get(), "Command1")->isVisible());
    EXPECT_EQ(child<QPushButton>(panel.get(), "Command3")->text(), QStringLiteral("&EXIT THIS CALLS-CYCLE Module"));
    EXPECT_EQ(child<QWidget>(panel.get(), "Picture1")->toolTip(), QStringLiteral("Vuver-Uveru zuvaviv"));

    boxes->queueAnswer(cc::ui::Answer::Yes);
    ModalDriver driver("PasswordForm");
    QString secondLabel;
    driver.then([&](QWidget *window) {
        // Read before the typing, since the typed password closes the window.
        secondLabel = child<QLabel>(window, "Label2")->text();
        typePassword(QStringLiteral("secret"), QStringLiteral("secret"))(window);
    });
    child<QPushButton>(panel.get(), "Command2")->click();
    ASSERT_TRUE(driver.finish());
    EXPECT_EQ(driver.handled(), 1);
    EXPECT_EQ(secondLabel, QStringLiteral("Re-Confirm your NEW Password"));
    EXPECT_EQ(mainWindows, 1);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(QFileInfo::exists(mainZotaPath()));
}

TEST_F(PanelWindow, LogInFaceRefusesAWrongPassword)
{
    makeServer(QStringLiteral("secret"));
    auto panel = loadedPanel();
    EXPECT_TRUE(child<QWidget>(panel.get(), "Picture2")->isVisible());
    EXPECT_FALSE(child<QWidget>(panel.get(), "SSPanel1")->isVisible());
    EXPECT_EQ(child<QPushButton>(panel.get(), "Command2")->text(), QStringLiteral("&PASSWORD TO LOGIN"));
    EXPECT_TRUE(child<QPushButton>(panel.get(), "Command1")->isVisible());

    ModalDriver driver("PasswordForm");
    driver.then(typePassword(QStringLiteral("wrong")));
    // A wrong password brings the password window up again, so a second step is needed to leave
    // it. That makes two windows handled but one message, as the cancel adds none.
    driver.then(cancelPassword());
    child<QPushButton>(panel.get(), "Command2")->click();
    ASSERT_TRUE(driver.finish());
    EXPECT_EQ(driver.handled(), 2);
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("You have entered a WRONG Password !")});
    EXPECT_EQ(mainWindows, 1);  // from the set-up only
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(PanelWindow, PasswordChangeRefusesMoreThanFourteenCharacters)
{
    makeServer(QStringLiteral("secret"));
    auto panel = loadedPanel();
    const QString fifteen = QStringLiteral("abcdefghijklmno");
    ModalDriver driver("PasswordForm");
    driver.then(typePassword(QStringLiteral("secret")));
    // Fifteen characters are one too many. The window for the new password then comes back without
    // the current one being asked again, so three windows are handled in all, and the first
    // fourteen characters pass.
    driver.then(typePassword(fifteen, fifteen));
    driver.then(typePassword(fifteen.left(14), fifteen.left(14)));
    child<QPushButton>(panel.get(), "Command1")->click();
    ASSERT_TRUE(driver.finish());
    EXPECT_EQ(driver.handled(), 3);
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(messageTexts(), (QStringList{QStringLiteral("Password too long!"), QStringLiteral("Password changed!")}));
    EXPECT_EQ(cc::db::LoginPassword(), fifteen.left(14));
}

TEST_F(PanelWindow, ExitButtonAndCloseBoxEndTheProgramEscapeDoesNot)
{
    auto panel = loadedPanel();
    QTest::keyClick(panel.get(), Qt::Key_Escape);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(exitCodes.isEmpty());
    // The callback only records the code, so the same panel can be closed next. That close adds a
    // second 0 to the list.
    child<QPushButton>(panel.get(), "Command3")->click();
    EXPECT_EQ(exitCodes, QList<int>{0});
    panel->close();
    EXPECT_EQ(exitCodes, (QList<int>{0, 0}));
}

TEST_F(PanelWindow, WindowedStartShowsThePanelOfAFreshComputer)
{
    WindowedStart windows;
    cc::test::awaitTask(Main(windows));
    // A fatal check, because the lines after it use the pointer. The start has stopped at the
    // panel, so there is no main window yet.
    ASSERT_NE(windows.panelWindow(), nullptr);
    EXPECT_TRUE(windows.panelWindow()->isVisible());
    EXPECT_EQ(child<QPushButton>(windows.panelWindow(), "Command2")->text(), QStringLiteral("Make &SERVER"));
    EXPECT_EQ(windows.mainWindow(), nullptr);
}

TEST_F(PanelWindow, BothFacesShowEveryCaptionWhole)
{
    {
        auto panel = loadedPanel();  // a fresh computer: the first-time face
        EXPECT_TRUE(cc::test::allTextsWhole(*panel));
        EXPECT_TRUE(cc::test::savePicture(*panel, QStringLiteral("PasswordPanel-first-time")));
    }
    makeServer(QStringLiteral("demo"));
    auto panel = loadedPanel();  // the log-in face, with the change-password button
    // This button is hidden on the first-time face, so the check makes sure that the log-in face
    // is the one measured and pictured.
    ASSERT_TRUE(child<QPushButton>(panel.get(), "Command1")->isVisible());
    EXPECT_TRUE(cc::test::allTextsWhole(*panel));
    EXPECT_TRUE(cc::test::savePicture(*panel, QStringLiteral("PasswordPanel-login")));
}

} // namespace password_panel_window_test
