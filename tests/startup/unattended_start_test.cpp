/*
 * Checks how a start that nobody attends gets its answers: scripted replies for the password
 * window, the Role setting for the make-server question, and the [Unattended] section for the new
 * server's values. The tests share one fixture, which supplies the settings folder, the password
 * dialog state and the records of windows and messages shown. Each coroutine is run to its end
 * with awaitTask before its effects are checked.
 */
#include "startup/UnattendedSettings.h"
#include "startup/UnattendedStart.h"

#include "StartUpTestFolder.h"
#include "support/AwaitTask.h"

namespace unattended_start_test {

using namespace cc::startup;
using cc::startup::test::StartUpTestFolder;

using UnattendedAnswers = StartUpTestFolder;

TEST_F(UnattendedAnswers, PasswordWindowAnswersInOrderThenCancelsAndNeverWritesThePassword)
{
    passwordDialog().mode = 1;
    // One scripted answer serves two windows: the first show takes it, the second finds none left
    // and cancels with an empty result.
    auto answers = prompt({QStringLiteral("Sup3rSecret")});
    cc::test::awaitTask(answers.show());
    EXPECT_EQ(passwordDialog().result, QStringLiteral("Sup3rSecret"));
    EXPECT_FALSE(passwordDialog().cancelled);
    EXPECT_EQ(passwordDialog().mode, 0);  // the window resets the mode when it closes
    cc::test::awaitTask(answers.show(QStringLiteral("Caption"), QStringLiteral("Label")));
    EXPECT_TRUE(passwordDialog().cancelled);
    EXPECT_TRUE(passwordDialog().result.isEmpty());
    // Stops the test here on a wrong count, since the indexing below needs both entries.
    ASSERT_EQ(shownWindows.size(), 2);
    EXPECT_TRUE(shownWindows[0].contains(QStringLiteral("Enter NEW Password here")));
    EXPECT_TRUE(shownWindows[1].contains(QStringLiteral("Caption")));
    for (const QString &block : shownWindows)
        EXPECT_FALSE(block.contains(QStringLiteral("Sup3rSecret"))) << qPrintable(block);
}

TEST_F(UnattendedAnswers, MakeServerQuestionIsAnsweredFromTheSetting)
{
    for (bool makeServer : {true, false}) {
        UnattendedSetUpBoxes answering(makeServer, boxes);
        cc::ui::MessageBoxRequest question{panel::kMakeServerQuestion, cc::ui::programTitle(), cc::ui::Icon::Question,
                                           cc::ui::Buttons::YesNo, cc::ui::Answer::No};
        EXPECT_EQ(cc::test::awaitTask(answering.showMessage(question)),
                  makeServer ? cc::ui::Answer::Yes : cc::ui::Answer::No);
        // Any other question goes on to the wrapped boxes, so it gets No even in the round where
        // makeServer is true.
        cc::ui::MessageBoxRequest other{QStringLiteral("other"), cc::ui::programTitle(), cc::ui::Icon::Question,
                                        cc::ui::Buttons::YesNo, cc::ui::Answer::No};
        EXPECT_EQ(cc::test::awaitTask(answering.showMessage(other)), cc::ui::Answer::No);
    }
    // One "other" per round and nothing else: the make-server question never reached the wrapped
    // boxes.
    EXPECT_EQ(messageTexts(), (QStringList{QStringLiteral("other"), QStringLiteral("other")}));
}

TEST_F(UnattendedAnswers, SettingsGiveTheNewServersRowAndFlagValuesThatCannotBeStored)
{
    folder.writeSettingsFile("[Unattended]\nRole=Server\nLoginPassword=\" pw \"\nInfoCenterAddress=127.0.0.1\n"
                             "InfoCenterModule=4\nLinkPassword=lnk\nLoginBypass=1\nLocation=HQ\n");
    UnattendedSettings s = UnattendedSettings::read();
    EXPECT_TRUE(s.makeServer);
    EXPECT_EQ(s.loginPassword, QStringLiteral("pw"));
    EXPECT_EQ(s.newServer.infoCenterAddress, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(s.newServer.infoCenterModule, 4);
    EXPECT_EQ(s.newServer.linkPassword, QStringLiteral("lnk"));
    EXPECT_EQ(s.newServer.loginBypass, 1);
    EXPECT_EQ(s.newServer.location, QStringLiteral("HQ"));
    EXPECT_TRUE(s.problems.isEmpty());

    // Module 13 is refused and reads as 1, and the link password is 13 characters long; these two
    // values make the two problems.
    folder.writeSettingsFile("[Unattended]\nRole=workstation\nInfoCenterModule=13\nLinkPassword=thirteen-char\n");
    s = UnattendedSettings::read();
    EXPECT_FALSE(s.makeServer);
    EXPECT_EQ(s.newServer.infoCenterAddress, QStringLiteral("192.168.0.1"));  // the [Setup] default
    EXPECT_EQ(s.newServer.infoCenterModule, 1);
    EXPECT_EQ(s.newServer.loginBypass, 0);
    EXPECT_EQ(s.problems.size(), 2);
}

} // namespace unattended_start_test
