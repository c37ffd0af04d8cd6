#include "platform/os/OperatingSystem.h"
#include "platform/registry/Registry.h"
#include "startup/AutoStartSetting.h"
#include "startup/ScreenPosition.h"
#include "startup/gui/AutoStartSettingWindow.h"
#include "startup/gui/DuruzaDU.h"
#include "startup/gui/Twips.h"

#include "ModalDriver.h"
#include "startup/StartUpTestFolder.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QRadioButton>

using namespace cc::startup;
using namespace cc::startup::gui;
using namespace cc::startup::gui::test;
using cc::startup::test::StartUpTestFolder;

namespace {

class MainWindowTest : public StartUpTestFolder {
protected:
    void TearDown() override
    {
        cc::platform::setWindowsNT(true);
        StartUpTestFolder::TearDown();
    }
};

QString regularValue()
{
    QString value;
    cc::platform::RegGetString(cc::platform::Hive::LocalMachine, QLatin1String(kRunKey), QLatin1String(kRegularValue),
                               value);
    return value;
}

} // namespace

TEST_F(MainWindowTest, CaptionAndAutoStartItemDisabledOnTheNtFamily)
{
    cc::platform::setWindowsNT(true);
    DuruzaDU nt;
    EXPECT_EQ(nt.windowTitle(), QStringLiteral("CALLS-CYCLE KOV by Vantrel International"));
    EXPECT_FALSE(nt.autoStartSettingAction()->isEnabled());
    EXPECT_EQ(nt.autoStartSettingAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    EXPECT_EQ(nt.saveScreenPositionAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));

    cc::platform::setWindowsNT(false);
    DuruzaDU older;
    EXPECT_TRUE(older.autoStartSettingAction()->isEnabled());
}

TEST_F(MainWindowTest, StoredPositionIsRestoredAtTheNextLoad)
{
    DuruzaDU first;
    first.restoreScreenPosition();  // no table yet: the design place is stored
    EXPECT_EQ(RestoreScreenPosition(WindowPlace{}), first.place());

    first.move(px(1500), px(3000));
    first.resize(px(9000), px(4500));
    first.saveScreenPositionClicked();  // OK is the default answer
    ASSERT_EQ(messageTexts(),
              QStringList{QStringLiteral("You have choosen to save this screen position. Are you sure to continue ?")});

    DuruzaDU second;
    second.restoreScreenPosition();
    EXPECT_EQ(second.pos(), QPoint(px(1500), px(3000)));
    EXPECT_EQ(second.size(), QSize(px(9000), px(4500)));

    // Cancel leaves the stored place as it was.
    second.move(0, 0);
    boxes->queueAnswer(cc::ui::Answer::Cancel);
    second.saveScreenPositionClicked();
    EXPECT_EQ(RestoreScreenPosition(WindowPlace{}).value().left, 1500);
}

TEST_F(MainWindowTest, StoredWidthBeyondTheLimitAndMaximisedState)
{
    SaveScreenPosition(WindowPlace{0, 0, 0, 13000, 3000});
    DuruzaDU wide;
    wide.restoreScreenPosition();
    EXPECT_EQ(wide.width(), px(12000));

    SaveScreenPosition(WindowPlace{2, 900, 900, 3000, 3000});
    DuruzaDU maximised;
    maximised.restoreScreenPosition();
    EXPECT_TRUE(maximised.windowState() & Qt::WindowMaximized);
}

TEST_F(MainWindowTest, AutoStartSettingAsksTheServerPasswordFourTimesAtMost)
{
    cc::platform::setWindowsNT(false);
    cc::dbaccess::setLoginPassword(QStringLiteral("right"));
    DuruzaDU shell;
    ModalDriver passwords("PasswordForm");
    for (const char *wrong : {"a", "b", "c", "d"})
        passwords.then(typePassword(QString::fromLatin1(wrong)));
    ModalDriver settings("AutoStartSetting");
    bool settingOpened = false;
    settings.then([&](QWidget *window) {
        settingOpened = true;
        static_cast<QDialog *>(window)->reject();
    });
    shell.autoStartSettingAction()->trigger();
    EXPECT_EQ(passwords.handled(), 4);
    EXPECT_TRUE(shell.passwordDenied());
    EXPECT_FALSE(settingOpened);
    const QStringList texts = messageTexts();
    ASSERT_EQ(texts.size(), 4);
    EXPECT_EQ(texts.mid(0, 3), QStringList(3, QStringLiteral("Wrong password !")));
    EXPECT_TRUE(texts[3].startsWith(QStringLiteral("Sorry, You have made more than 3 times a 'Wrong Password' !.")));

    boxes->clear();
    passwords.then(typePassword(QStringLiteral("right")));
    shell.autoStartSettingAction()->trigger();
    EXPECT_FALSE(shell.passwordDenied());
    EXPECT_TRUE(settingOpened);
}

TEST_F(MainWindowTest, AutoStartWindowShowsAndSavesTheChoice)
{
    QString value = autoStartProgramPath();
    cc::platform::RegSetValue(cc::platform::Hive::LocalMachine, QLatin1String(kRunKey), cc::platform::REG_SZ,
                              QLatin1String(kRegularValue), value);
    AutoStartSettingWindow window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Auto-Start Setting"));
    EXPECT_TRUE(child<QRadioButton>(&window, "Option1_1")->isChecked());
    EXPECT_EQ(child<QRadioButton>(&window, "Option1_1")->text(), QStringLiteral("&Regular Priority"));
    EXPECT_EQ(child<QPlainTextEdit>(&window, "Text2")->toPlainText(), autoStartProgramPath());
    EXPECT_TRUE(child<QPlainTextEdit>(&window, "Text1")->isReadOnly());

    child<QRadioButton>(&window, "Option1_2")->click();
    boxes->queueAnswer(cc::ui::Answer::Cancel);
    child<QPushButton>(&window, "Command1_1")->click();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(regularValue(), autoStartProgramPath());

    child<QPushButton>(&window, "Command1_1")->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(regularValue(), QString());
}
