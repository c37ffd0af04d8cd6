/*
 * Checks what the callers of message, input and password boxes get back when no person answers,
 * and what is written or recorded about each box. The box functions take no presenter argument:
 * they use the one a ScopedPresenter has installed, so that object must live across the calls of a
 * test. Answers come from the asked default, from a scripted queue or, once the program's end has
 * begun, from the Esc key's meaning. The box functions return tasks, which awaitTask runs to their
 * answer.
 */
#include "platform/os/PostedTurn.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScriptedBoxes.h"
#include "platform/ui/UnattendedBoxes.h"
#include "support/AwaitTask.h"
#include "support/EscapeAnswers.h"
#include "support/ProgramEndForACase.h"

#include <gtest/gtest.h>

namespace message_box_test {

using namespace cc::ui;

namespace {

struct DefaultCase {
    Buttons buttons;
    // Empty when the caller asks for no default button; it may also name a button the box does not
    // offer.
    std::optional<Answer> asked;
    Answer expected;
};

// Installs an unattended presenter for the length of each test and collects the text blocks it
// writes, so a test can check both the answer and the output.
class CapturedUnattended : public ::testing::Test {
protected:
    QStringList blocks;
    // Declared after blocks because the callback appends to it through this: members are destroyed
    // in reverse order, so the scope goes before the list.
    ScopedPresenter scope{std::make_shared<UnattendedBoxes>([this](const QString &b) { blocks << b; })};
};

} // namespace

TEST_F(CapturedUnattended, PrintsOneReadableBlockAndTakesTheDefault)
{
    const Answer a = cc::test::awaitTask(messageBox(QStringLiteral("Are you sure to Exit this Server ?\r\nSecond line"),
                                                    Icon::Question, Buttons::YesNo, Answer::No));
    EXPECT_EQ(a, Answer::No);
    // Stops the test here if no block came, since first() needs a list that is not empty.
    ASSERT_EQ(blocks.size(), 1);
    const QString &b = blocks.first();
    EXPECT_TRUE(b.contains(programTitle())) << qPrintable(b);
    // The text went in with "\r\n" after the question mark; finding "\n" directly after it shows
    // that the line break was normalised.
    EXPECT_TRUE(b.contains(QStringLiteral("Are you sure to Exit this Server ?\n"))) << qPrintable(b);
    EXPECT_TRUE(b.contains(QStringLiteral("Second line")));
    EXPECT_FALSE(b.contains(QLatin1Char('\r')));
    EXPECT_TRUE(b.contains(QStringLiteral("Yes/No")));
    EXPECT_TRUE(b.contains(QStringLiteral("question")));
    EXPECT_TRUE(b.contains(QStringLiteral("answered: No")));
}

TEST_F(CapturedUnattended, DefaultButtonIsTheOneAskedForWhenOfferedElseTheFirst)
{
    // An asked answer counts only when the button set offers it. YesNo asked for OK gives Yes, and
    // RetryCancel asked for Ignore gives Retry, the first button of each set.
    const DefaultCase cases[] = {
        {Buttons::OK, std::nullopt, Answer::OK},
        {Buttons::OKCancel, Answer::Cancel, Answer::Cancel},
        {Buttons::YesNo, std::nullopt, Answer::Yes},
        {Buttons::YesNo, Answer::OK, Answer::Yes},
        {Buttons::YesNoCancel, Answer::Cancel, Answer::Cancel},
        {Buttons::RetryCancel, Answer::Retry, Answer::Retry},
        {Buttons::RetryCancel, Answer::Ignore, Answer::Retry},
        {Buttons::AbortRetryIgnore, Answer::Ignore, Answer::Ignore},
        {Buttons::AbortRetryIgnore, std::nullopt, Answer::Abort},
    };
    for (const DefaultCase &c : cases) {
        EXPECT_EQ(cc::test::awaitTask(messageBox(QStringLiteral("x"), Icon::None, c.buttons, c.asked)), c.expected)
            << qPrintable(buttonsName(c.buttons));
    }
}

TEST_F(CapturedUnattended, OwnTitleIsKeptAndInputBoxTakesItsDefaultText)
{
    // The fifth argument is the box's own title, which must replace the program title in the block
    // and not stand beside it.
    cc::test::awaitTask(
        messageBox(QStringLiteral("t"), Icon::Critical, Buttons::OK, std::nullopt, QStringLiteral("Own Title")));
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_TRUE(blocks[0].contains(QStringLiteral("Own Title")));
    EXPECT_FALSE(blocks[0].contains(programTitle()));

    EXPECT_EQ(cc::test::awaitTask(inputBox(QStringLiteral("Password ?"), QString(), QStringLiteral("abc"))),
              QStringLiteral("abc"));
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_TRUE(blocks[1].contains(QStringLiteral("Password ?")));
}

TEST_F(CapturedUnattended, PasswordBoxNeverWritesItsText)
{
    // The default text still reaches the caller; only the written block must leave it out, while
    // the prompt stays visible.
    EXPECT_EQ(cc::test::awaitTask(passwordInputBox(QStringLiteral("Your password"), QString(), QStringLiteral("s3cr3t"))),
              QStringLiteral("s3cr3t"));
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_TRUE(blocks[0].contains(QStringLiteral("Your password")));
    EXPECT_FALSE(blocks[0].contains(QStringLiteral("s3cr3t"))) << qPrintable(blocks[0]);
}

TEST(PresentersThatAnswerAtOnce, FinishEveryBoxBeforeItIsAwaited)
{
    // Nothing waits unattended or in a script: the caller's coroutine never
    // suspends on their boxes.
    const std::shared_ptr<BoxPresenter> presenters[] = {
        std::make_shared<UnattendedBoxes>([](const QString &) {}),
        std::make_shared<ScriptedBoxes>(),
    };
    for (const std::shared_ptr<BoxPresenter> &p : presenters) {
        // A fresh scope for each turn of the loop, so one presenter is taken out before the next
        // is installed.
        ScopedPresenter scope(p);
        // isReady() is asked of the task just returned, with no await before it, so a box that
        // suspended even once would fail here.
        EXPECT_TRUE(messageBox(QStringLiteral("m"), Icon::Question, Buttons::YesNo).isReady());
        EXPECT_TRUE(inputBox(QStringLiteral("i")).isReady());
        EXPECT_TRUE(passwordInputBox(QStringLiteral("p")).isReady());
    }
}

// Once the program's end has begun, whoever would answer otherwise (here a
// script that would take each default): every box is answered as its Esc key,
// an input box with nothing, and its block on standard error says why.
TEST(BoxesAtTheEnd, AnswerAsTheirEscKeyAndSaySoOnStandardError)
{
    auto scripted = std::make_shared<ScriptedBoxes>();
    ScopedPresenter scope(scripted);
    // Must stand before beginProgramEnd(), so that the end begun for this case falls within its
    // lifetime.
    const cc::test::ProgramEndForACase ends;
    cc::os::beginProgramEnd();
    for (const cc::test::EscapeCase &c : cc::test::kEscapeCases) {
        SCOPED_TRACE(buttonsName(c.buttons).toStdString());
        EXPECT_EQ(escapeAnswer(c.buttons), c.escape);
        ::testing::internal::CaptureStderr();
        // The box is opened between the start and the end of the capture, and its block must be
        // written by the time the call returns. The capture ends before the ASSERT below, which
        // could leave the test early: a capture still open would make the next CaptureStderr()
        // fail.
        QCoro::Task<Answer> asked = messageBox(QStringLiteral("Go on ?"), Icon::Question, c.buttons, c.defaultAnswer);
        const QString block = QString::fromStdString(::testing::internal::GetCapturedStderr());
        ASSERT_TRUE(asked.isReady());
        // The expected value is the Esc answer, although the call passed the case's own default.
        EXPECT_EQ(cc::test::awaitTask(std::move(asked)), c.escape);
        EXPECT_TRUE(block.startsWith(QStringLiteral("---- message box: "))) << qPrintable(block);
        EXPECT_TRUE(block.contains(QStringLiteral("  | Go on ?\n"))) << qPrintable(block);
        EXPECT_TRUE(block.contains(
            QStringLiteral("  answered: %1 (as its Esc key: the program is ending)\n").arg(answerName(c.escape))))
            << qPrintable(block);
    }
    ::testing::internal::CaptureStderr();
    // "typed" would be the answer of an unattended or scripted box; here the default is dropped
    // and nothing comes back, which is not the same as an empty text.
    EXPECT_EQ(cc::test::awaitTask(inputBox(QStringLiteral("Hint ?"), QString(), QStringLiteral("typed"))),
              std::nullopt);
    EXPECT_EQ(cc::test::awaitTask(passwordInputBox(QStringLiteral("Password ?"), QString(), QStringLiteral("s3cr3t"))),
              std::nullopt);
    const QString blocks = QString::fromStdString(::testing::internal::GetCapturedStderr());
    // Both input boxes share one capture, so the line must occur twice, once for each.
    EXPECT_EQ(blocks.count(QStringLiteral("  answered: nothing (as its Esc key: the program is ending)\n")), 2)
        << qPrintable(blocks);
    EXPECT_FALSE(blocks.contains(QStringLiteral("s3cr3t"))) << qPrintable(blocks);
    // The script recorded no box at all, so the answers above were given without asking the
    // installed presenter.
    EXPECT_TRUE(scripted->messages().isEmpty());
    EXPECT_TRUE(scripted->inputs().isEmpty());
}

TEST(ProgramTitle, IsTheProductsTitle)
{
    // The two escaped bytes are the UTF-8 form of the registered sign, hence fromUtf8(); the space
    // after them also ends the second hex escape.
    EXPECT_EQ(programTitle(), QString::fromUtf8("ZUK\xC2\xAE Zoruv-Ovuzu KOV Module (Pro)"));
}

TEST(ScriptedBoxes, AnswersFromTheQueueRecordsEveryBoxAndFallsBackToTheDefault)
{
    auto scripted = std::make_shared<ScriptedBoxes>();
    ScopedPresenter scope(scripted);
    // Answers are taken in the order queued: "one" gets Retry and "two" gets Cancel. "three" finds
    // the queue used up and takes its default, Cancel.
    scripted->queueAnswer(Answer::Retry);
    scripted->queueAnswer(Answer::Cancel);
    // A queued nullopt is an answer in itself, an input box left without text. It goes to "p1",
    // while "p2" finds nothing queued and so gets its default "d".
    scripted->queueInput(std::nullopt);

    EXPECT_EQ(cc::test::awaitTask(messageBox(QStringLiteral("one"), Icon::Critical, Buttons::RetryCancel)), Answer::Retry);
    EXPECT_EQ(cc::test::awaitTask(messageBox(QStringLiteral("two"), Icon::Critical, Buttons::RetryCancel)), Answer::Cancel);
    EXPECT_EQ(cc::test::awaitTask(messageBox(QStringLiteral("three"), Icon::Question, Buttons::OKCancel, Answer::Cancel)),
              Answer::Cancel);
    EXPECT_EQ(cc::test::awaitTask(inputBox(QStringLiteral("p1"), QString(), QStringLiteral("d"))), std::nullopt);
    EXPECT_EQ(cc::test::awaitTask(inputBox(QStringLiteral("p2"), QString(), QStringLiteral("d"))), QStringLiteral("d"));

    ASSERT_EQ(scripted->messages().size(), 3);
    EXPECT_EQ(scripted->messages()[0].request.text, QStringLiteral("one"));
    // No title was passed for this box, so the request the presenter receives already has the
    // program title filled in.
    EXPECT_EQ(scripted->messages()[0].request.title, programTitle());
    EXPECT_EQ(scripted->messages()[0].request.icon, Icon::Critical);
    EXPECT_EQ(scripted->messages()[2].request.defaultAnswer, Answer::Cancel);
    // The record holds the answer given, also when it came from the default and not from the
    // queue.
    EXPECT_EQ(scripted->messages()[2].answer, Answer::Cancel);
    ASSERT_EQ(scripted->inputs().size(), 2);
    EXPECT_EQ(scripted->inputs()[0].request.prompt, QStringLiteral("p1"));
    EXPECT_EQ(scripted->inputs()[1].answer, QStringLiteral("d"));
}

TEST(ScopedPresenter, PutsThePreviousPresenterBack)
{
    auto outer = std::make_shared<ScriptedBoxes>();
    ScopedPresenter outerScope(outer);
    {
        auto inner = std::make_shared<ScriptedBoxes>();
        // Takes over from the outer presenter until the block closes; scopes nest, so the inner
        // one must end first.
        ScopedPresenter innerScope(inner);
        cc::test::awaitTask(messageBox(QStringLiteral("inner")));
        EXPECT_EQ(inner->messages().size(), 1);
    }
    cc::test::awaitTask(messageBox(QStringLiteral("outer")));
    // Exactly one message: the box shown in the block did not reach the outer presenter, and the
    // one after it did.
    ASSERT_EQ(outer->messages().size(), 1);
    EXPECT_EQ(outer->messages()[0].request.text, QStringLiteral("outer"));
}

} // namespace message_box_test
