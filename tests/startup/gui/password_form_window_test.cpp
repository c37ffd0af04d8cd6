/*
 * Drives the password window through its named child widgets and checks what it shows and what it
 * leaves in the shared passwordDialog() record. The mode in that record, set before the window is
 * built, decides between one box and two. Return leaves the trimmed text in result, Escape sets
 * cancelled, and mode goes back to 0 when a two-box window ends. Keys are sent as key events, so
 * the window's own key handling takes part.
 */
#include "startup/gui/PasswordFormWindow.h"
#include "startup/gui/Twips.h"

#include "ModalDriver.h"
#include "startup/StartUpTestFolder.h"
#include "support/AwaitTask.h"
#include "support/gui/WholeTexts.h"

#include <QLabel>

namespace password_form_window_test {

using namespace cc::startup;
using namespace cc::startup::gui;
using namespace cc::startup::gui::test;
using cc::startup::test::StartUpTestFolder;

using PasswordFormWindowTest = StartUpTestFolder;

TEST_F(PasswordFormWindowTest, OneBoxOrTwoBoxesWithTheirCaptions)
{
    PasswordFormWindow one;
    one.show();
    EXPECT_EQ(one.windowTitle(), QStringLiteral("Password by Vantrel International"));
    // Drawn 1440 and 2100 high; at least that, more where the fonts need it.
    EXPECT_GE(one.height(), px(1440));
    EXPECT_EQ(child<QLabel>(&one, "Label1")->text(), QStringLiteral("Type your PASSWORD here"));
    EXPECT_FALSE(child<QLineEdit>(&one, "Text1_1")->isVisible());
    EXPECT_FALSE(child<QLabel>(&one, "Label2")->isVisible());
    EXPECT_EQ(child<QPushButton>(&one, "Command1")->text(), QStringLiteral("&O k"));
    EXPECT_EQ(child<QPushButton>(&one, "Command2")->text(), QStringLiteral("&C a n c e l"));
    EXPECT_EQ(child<QLineEdit>(&one, "Text1_0")->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(one.windowFlags() & Qt::WindowStaysOnTopHint);

    // Set before the second window is built; the first stays open with its single box, so that the
    // two heights can be compared.
    passwordDialog().mode = 1;
    PasswordFormWindow two;
    two.show();
    EXPECT_GE(two.height(), px(2100));
    EXPECT_GT(two.height(), one.height());
    EXPECT_TRUE(child<QLineEdit>(&two, "Text1_1")->isVisible());
    EXPECT_EQ(child<QLabel>(&two, "Label1")->text(), QStringLiteral("Enter NEW Password here"));
    EXPECT_EQ(child<QLabel>(&two, "Label2")->text(), QStringLiteral("Re-Confirm your NEW Password"));
    // Closing puts mode back to 0, so the request for two boxes does not carry over to the next
    // window.
    two.close();
    EXPECT_EQ(passwordDialog().mode, 0);
}

TEST_F(PasswordFormWindowTest, PlusIsNotTypedAndOkGivesTheTrimmedText)
{
    PasswordFormWindow form;
    form.show();
    QLineEdit *box = child<QLineEdit>(&form, "Text1_0");
    // The plus is dropped as it is typed, not at OK: five keys leave the four characters of " ab
    // ". The spaces stay in the box and go only when Return accepts the window, which gives "ab"
    // as the result.
    QTest::keyClicks(box, QStringLiteral(" a+b "));
    EXPECT_EQ(box->text(), QStringLiteral(" ab "));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(passwordDialog().result, QStringLiteral("ab"));
    EXPECT_FALSE(passwordDialog().cancelled);
}

TEST_F(PasswordFormWindowTest, EscapeCancels)
{
    passwordDialog().mode = 1;
    PasswordFormWindow form;
    form.show();
    QLineEdit *second = child<QLineEdit>(&form, "Text1_1");
    // Typed first so that there is something to throw away: after Escape the result must be empty,
    // not abc.
    QTest::keyClicks(second, QStringLiteral("abc"));
    QTest::keyClick(second, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(passwordDialog().cancelled);
    EXPECT_TRUE(passwordDialog().result.isEmpty());
    EXPECT_EQ(passwordDialog().mode, 0);
}

TEST_F(PasswordFormWindowTest, HiddenWordRevealsTheHintAtTheNextKey)
{
    cc::db::computerSetup().PasswordWorksheet = QStringLiteral("first pet");
    PasswordFormWindow form;
    form.show();
    QLineEdit *box = child<QLineEdit>(&form, "Text1_0");
    QTest::keyClicks(box, QStringLiteral(" PomVil"));
    QTest::keyClick(box, Qt::Key_X);
    // The X is swallowed together with the word before it, and the hint appears in the emptied
    // box's place. The Y that follows is an ordinary key: it goes into the box and clears the
    // hint.
    EXPECT_EQ(box->text(), QString());
    EXPECT_EQ(child<QLabel>(&form, "Label3")->text(), QStringLiteral("first pet"));
    QTest::keyClick(box, Qt::Key_Y);
    EXPECT_EQ(box->text(), QStringLiteral("y"));
    EXPECT_EQ(child<QLabel>(&form, "Label3")->text(), QString());

    // Enter on the hidden word shows the hint instead of letting the word through.
    box->clear();
    QTest::keyClicks(box, QStringLiteral("pomvil"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(child<QLabel>(&form, "Label3")->text(), QStringLiteral("first pet"));
}

TEST_F(PasswordFormWindowTest, DifferentConfirmationKeepsTheWindowOpenAndArrowsSwitchBoxes)
{
    passwordDialog().mode = 1;
    PasswordFormWindow form;
    form.show();
    // Qt reports keyboard focus only for a widget in the active window, so without this the
    // hasFocus checks could fail even with working arrow keys.
    QApplication::setActiveWindow(&form);
    QLineEdit *first = child<QLineEdit>(&form, "Text1_0");
    QLineEdit *second = child<QLineEdit>(&form, "Text1_1");
    QTest::keyClicks(first, QStringLiteral("one"));
    QTest::keyClick(first, Qt::Key_Down);
    EXPECT_TRUE(second->hasFocus());
    QTest::keyClick(second, Qt::Key_Up);
    EXPECT_TRUE(first->hasFocus());

    // QTest sends these keys straight to the second box while the first has the focus, so the
    // focus found on the second after the refusal was put there by the window.
    QTest::keyClicks(second, QStringLiteral("two"));
    child<QPushButton>(&form, "Command1")->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Your NEW Password & Re-Confirm is different !")});
    EXPECT_TRUE(second->hasFocus());
    EXPECT_EQ(second->selectedText(), QStringLiteral("two"));
}

TEST_F(PasswordFormWindowTest, PromptShowsTheWindowModalWithTheCallersCaptions)
{
    ModalDriver driver("PasswordForm");
    QString title;
    QString label;
    // The step runs while the window is open, so it copies the captions before it types: the typed
    // password ends the window. typePassword returns a function, which is then called with the
    // window.
    driver.then([&](QWidget *window) {
        title = window->windowTitle();
        label = child<QLabel>(window, "Label1")->text();
        typePassword(QStringLiteral("typed"))(window);
    });
    GuiPasswordPrompt prompt;
    cc::test::awaitTask(prompt.show(QStringLiteral("PASSWORD TO LOGIN by Vantrel Corporation"),
                                    QStringLiteral("Enter your CURRENT Password here")));
    EXPECT_EQ(driver.handled(), 1);
    EXPECT_EQ(title, QStringLiteral("PASSWORD TO LOGIN by Vantrel Corporation"));
    EXPECT_EQ(label, QStringLiteral("Enter your CURRENT Password here"));
    EXPECT_EQ(passwordDialog().result, QStringLiteral("typed"));
}

TEST_F(PasswordFormWindowTest, EveryCaptionWholeAndAStarForEachCharacter)
{
    // The name labels a failure and also names the saved picture, so two cases must not share one.
    struct Case {
        const char *name;
        int mode;
        QString caption;
        QString label1;
    };
    // The log-in asks with its own captions; the new password with both boxes.
    const Case cases[] = {
        {"PasswordForm-login", 0, QStringLiteral("PASSWORD TO LOGIN by Vantrel Corporation"),
         QStringLiteral("Enter your CURRENT Password here")},
        {"PasswordForm-new", 1, QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        passwordDialog().mode = c.mode;
        PasswordFormWindow form;
        if (!c.caption.isEmpty())
            form.setWindowTitle(c.caption);
        if (!c.label1.isEmpty())
            form.setLabel1(c.label1);
        form.show();
        QLineEdit *first = child<QLineEdit>(&form, "Text1_0");
        QTest::keyClicks(first, QStringLiteral("secret"));
        // displayText is what the box draws, not what it holds: the six characters of "secret"
        // must appear as six stars.
        EXPECT_EQ(first->displayText(), QStringLiteral("******"));
        if (c.mode != 0) {
            QLineEdit *second = child<QLineEdit>(&form, "Text1_1");
            QTest::keyClicks(second, QStringLiteral("abc"));
            EXPECT_EQ(second->displayText(), QStringLiteral("***"));
        }
        EXPECT_TRUE(cc::test::allTextsWhole(form));
        EXPECT_TRUE(cc::test::savePicture(form, QLatin1String(c.name)));
        form.close();
    }
}

} // namespace password_form_window_test
