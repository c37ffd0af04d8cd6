/*
 * Checks the logic behind the password window, then the gate that asks for the log-in password
 * until it matches. Both suites are aliases of one fixture, StartUpTestFolder. The form tests work
 * through the shared passwordDialog(): a test sets its mode before it builds a PasswordFormLogic,
 * the load clears what an earlier form left there, and ok or a key press writes the outcome back.
 * The gate tests hand CheckServerPassword a list of typed entries and then read the windows and
 * boxes that the fixture recorded.
 */
#include "platform/ui/KeyFilters.h"
#include "startup/PasswordDialog.h"
#include "startup/ServerPasswordGate.h"

#include "StartUpTestFolder.h"
#include "support/AwaitTask.h"

namespace password_form_test {

using namespace cc::startup;
using namespace cc::ui;
using cc::startup::test::StartUpTestFolder;

using PasswordForm = StartUpTestFolder;

TEST_F(PasswordForm, ModeZeroShowsOneBoxModeOneAsksForConfirmation)
{
    passwordDialog().mode = 0;
    PasswordFormLogic one;
    EXPECT_FALSE(one.twoBoxes());
    EXPECT_EQ(one.heightTwips(), 1440);
    EXPECT_EQ(one.label1(), QStringLiteral("Type your PASSWORD here"));

    passwordDialog().mode = 1;
    PasswordFormLogic two;
    EXPECT_TRUE(two.twoBoxes());
    EXPECT_EQ(two.heightTwips(), 2100);
    EXPECT_EQ(two.label1(), QStringLiteral("Enter NEW Password here"));
    EXPECT_EQ(two.label2(), QStringLiteral("Re-Confirm your NEW Password"));
    // Unloading puts the shared mode back to 0, so a later form has one box unless its caller asks
    // for two again.
    two.unload();
    EXPECT_EQ(passwordDialog().mode, 0);
}

TEST_F(PasswordForm, OkTakesTheFirstBoxTrimmedWhenTheConfirmationAgrees)
{
    passwordDialog().mode = 1;
    PasswordFormLogic form;
    // The two entries differ only in the case of the last letter, so the comparison is
    // case-sensitive. A refusal leaves the form open, which is why the same form can take the
    // second try below.
    EXPECT_FALSE(cc::test::awaitTask(form.ok(QStringLiteral("secret"), QStringLiteral("secreT"))));
    EXPECT_FALSE(form.closed());
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Your NEW Password & Re-Confirm is different !")});
    EXPECT_EQ(boxes->messages().first().request.icon, cc::ui::Icon::Critical);

    // Both entries are trimmed before they are compared: one has its spaces mostly in front, the
    // other behind, and both come down to "secret".
    EXPECT_TRUE(cc::test::awaitTask(form.ok(QStringLiteral("  secret "), QStringLiteral("secret  "))));
    EXPECT_TRUE(form.closed());
    EXPECT_EQ(passwordDialog().result, QStringLiteral("secret"));
    EXPECT_FALSE(passwordDialog().cancelled);

    passwordDialog().mode = 0;  // one box: the hidden second box does not count
    PasswordFormLogic single;
    EXPECT_TRUE(cc::test::awaitTask(single.ok(QStringLiteral("abc"), QStringLiteral("other"))));
}

TEST_F(PasswordForm, EscapeAndCancelLeaveAnEmptyResultAndTheCancelledFlag)
{
    // An old result is planted so that the check after the load proves the clearing and not just
    // an empty start.
    passwordDialog().result = QStringLiteral("stale");
    PasswordFormLogic form;
    EXPECT_TRUE(passwordDialog().result.isEmpty());  // the load clears it
    const auto press = form.keyPress(1, kKeyEscape, QStringLiteral("typed"));
    EXPECT_TRUE(press.cancel);
    EXPECT_TRUE(form.closed());
    EXPECT_TRUE(passwordDialog().result.isEmpty());
    EXPECT_TRUE(passwordDialog().cancelled);

    PasswordFormLogic again;  // the next load clears the flag
    EXPECT_FALSE(passwordDialog().cancelled);
}

TEST_F(PasswordForm, PlusAndEnterAreNeverTyped)
{
    PasswordFormLogic form;
    // A returned key of 0 means that the key is swallowed. The 'x' below comes back unchanged, so
    // the filter does not drop everything.
    EXPECT_EQ(form.keyPress(0, '+', QString()).key, 0);
    EXPECT_EQ(form.keyPress(0, kKeyEnter, QString()).key, 0);
    EXPECT_EQ(form.keyPress(0, 'x', QString()).key, 'x');
}

TEST_F(PasswordForm, HiddenWordShowsTheStoredHintAtTheNextKey)
{
    cc::db::computerSetup().PasswordWorksheet = QStringLiteral("my cat's name");
    PasswordFormLogic form;
    // The word is looked for in the text that is already in the box when the next key arrives,
    // trimmed and without regard to case. That key only triggers the hint: it comes back as 0 and
    // the box is to be emptied.
    const auto press = form.keyPress(1, 'a', QStringLiteral("  POMVIL "));
    EXPECT_EQ(press.key, 0);
    EXPECT_TRUE(press.emptyFirstBox);
    EXPECT_EQ(form.hint(), QStringLiteral("my cat's name"));

    // Any other key hides it again.
    EXPECT_EQ(form.keyPress(0, 'b', QString()).key, 'b');
    EXPECT_TRUE(form.hint().isEmpty());

    cc::db::computerSetup().PasswordWorksheet.clear();
    // Without a stored hint the word still empties the box, and Enter triggers it as a letter
    // does; there is just nothing to show.
    EXPECT_TRUE(form.keyPress(0, kKeyEnter, QStringLiteral("pomvil")).emptyFirstBox);
    EXPECT_TRUE(form.hint().isEmpty());
}

TEST_F(PasswordForm, HiddenWordIsASetting)
{
    cc::db::computerSetup().PasswordWorksheet = QStringLiteral("hint");
    // The settings are written before the form is built. The word set here replaces the built-in
    // one, so "pomvil" no longer works, and it too matches in any case.
    folder.writeSettingsFile("[PasswordWindow]\nHintWord=Opensesame\n");
    PasswordFormLogic form;
    EXPECT_FALSE(form.keyPress(0, 'a', QStringLiteral("pomvil")).emptyFirstBox);
    EXPECT_TRUE(form.keyPress(0, 'a', QStringLiteral("OPENSESAME")).emptyFirstBox);
    EXPECT_EQ(form.hint(), QStringLiteral("hint"));
}

TEST_F(PasswordForm, ArrowsSwitchBoxesOnlyWithTwoBoxes)
{
    PasswordFormLogic one;
    EXPECT_FALSE(one.keyUp(0, kKeyDown).has_value());
    EXPECT_FALSE(one.keyUp(0, kKeyUp).has_value());

    passwordDialog().mode = 1;
    PasswordFormLogic two;
    // The result is the box to go to, and no value means no move. With two boxes both arrows wrap
    // round: down from box 1 gives 0, up from box 0 gives 1.
    EXPECT_EQ(two.keyUp(0, kKeyDown), 1);
    EXPECT_EQ(two.keyUp(1, kKeyDown), 0);
    EXPECT_EQ(two.keyUp(0, kKeyUp), 1);
    EXPECT_EQ(two.keyUp(1, kKeyUp), 0);
    EXPECT_FALSE(two.keyUp(0, 'A').has_value());
}

using ServerPasswordGate = StartUpTestFolder;

TEST_F(ServerPasswordGate, AsksNothingWithoutALogInPassword)
{
    // A single space stands for no password. The gate returns true to refuse and false to let
    // through, so false here means that the way is open.
    cc::db::setLoginPassword(QStringLiteral(" "));
    auto answers = prompt({QStringLiteral("anything")});
    EXPECT_FALSE(cc::test::awaitTask(CheckServerPassword(answers)));
    EXPECT_TRUE(shownWindows.isEmpty());
}

TEST_F(ServerPasswordGate, CancelRefusesAtOnce)
{
    cc::db::setLoginPassword(QStringLiteral("right"));
    // An empty list of answers acts as a cancelled window, unlike an empty entry, which counts as
    // a wrong password.
    auto answers = prompt({});
    EXPECT_TRUE(cc::test::awaitTask(CheckServerPassword(answers)));
    EXPECT_EQ(shownWindows.size(), 1);
    EXPECT_TRUE(boxes->messages().isEmpty());
}

TEST_F(ServerPasswordGate, ThreeWrongEntriesThenTheRightOneAreAllowed)
{
    cc::db::setLoginPassword(QStringLiteral("right"));
    // The fourth entry is still accepted after three wrong ones, and it is trimmed before the
    // comparison.
    auto answers = prompt({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral(" right ")});
    EXPECT_FALSE(cc::test::awaitTask(CheckServerPassword(answers)));
    EXPECT_EQ(messageTexts(), QStringList(3, QStringLiteral("Wrong password !")));
    EXPECT_EQ(boxes->messages().first().request.icon, cc::ui::Icon::Exclamation);
}

TEST_F(ServerPasswordGate, TheFourthWrongEntryIsRefused)
{
    cc::db::setLoginPassword(QStringLiteral("right"));
    // The right password in fifth place is never asked for: the gate stops at the fourth wrong
    // entry, whose box carries the final text instead of "Wrong password !".
    auto answers = prompt({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                           QStringLiteral("right")});
    EXPECT_TRUE(cc::test::awaitTask(CheckServerPassword(answers)));
    EXPECT_EQ(shownWindows.size(), 4);
    const QStringList texts = messageTexts();
    ASSERT_EQ(texts.size(), 4);
    EXPECT_EQ(texts.last(),
              QStringLiteral("Sorry, You have made more than 3 times a 'Wrong Password' !.\r\nUnable to continue."));
    EXPECT_EQ(boxes->messages().last().request.icon, cc::ui::Icon::Critical);
}

TEST_F(ServerPasswordGate, AnEmptyEntryCountsAsWrong)
{
    cc::db::setLoginPassword(QStringLiteral("right"));
    auto answers = prompt({QString(), QStringLiteral("right")});
    EXPECT_FALSE(cc::test::awaitTask(CheckServerPassword(answers)));
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Wrong password !")});
}

} // namespace password_form_test
