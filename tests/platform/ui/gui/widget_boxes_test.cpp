// The boxes on screen: opened over the window the operator works in and
// awaited; the task ends with the operator's answer, never before.
#include "platform/ui/MessageBox.h"
#include "platform/ui/gui/WidgetBoxes.h"
#include "support/AwaitTask.h"
#include "support/EscapeAnswers.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace widget_boxes_test {

using namespace cc::ui;

namespace {

// Waits up to three seconds for a modal widget of type T and returns it, or null if none came.
// While another kind of box is active the cast gives null and the wait goes on. The caller must
// check the pointer before using it.
template <typename T>
T *openBox()
{
    T *box = nullptr;
    const bool opened = QTest::qWaitFor(
        [&] {
            box = qobject_cast<T *>(QApplication::activeModalWidget());
            return box != nullptr;
        },
        3000);
    return opened ? box : nullptr;
}

// Gives each test a presenter that shows real boxes and an owner window with one button. The
// button fills the window and counts its clicks, which shows whether a box blocks the owner.
class WidgetBoxesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner.setObjectName(QStringLiteral("Owner"));
        auto *button = new QPushButton(QStringLiteral("x"), &owner);
        owner.setCentralWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this] { ++ownerClicks; });
        owner.show();
        // If the window never appears, this ends SetUp and the test body is not run.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
        // A box opens over the active window, so the owner must be active before the first one is
        // asked for.
        QApplication::setActiveWindow(&owner);
    }

    // A click on the owner's button as the window system delivers it (a modal
    // box in front blocks it).
    void clickOwner()
    {
        // The click goes to the window's handle, not to the button, because an event sent straight
        // to the widget would pass by the modal block. The handle belongs to the whole window, so
        // the button's centre is first mapped to the owner's coordinates.
        QWidget *button = owner.centralWidget();
        QTest::mouseClick(owner.windowHandle(), Qt::LeftButton, {}, button->mapTo(&owner, button->rect().center()));
        QTest::qWait(20);
    }

    // Declared before the owner, so it is set up first and outlives the owner.
    ScopedPresenter onScreen{std::make_shared<gui::WidgetBoxes>()};
    QMainWindow owner;
    int ownerClicks = 0;
};

} // namespace

TEST_F(WidgetBoxesTest, AMessageBoxStandsOverTheActiveWindowAndAnswersTheButtonClicked)
{
    QCoro::Task<Answer> asked = messageBox(QStringLiteral("First line\r\nSecond line"), Icon::Question,
                                           Buttons::YesNoCancel, Answer::No, QStringLiteral("Own Title"));
    // The task is already started but not finished; waiting here lets the event loop run until the
    // box is up.
    QMessageBox *box = openBox<QMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(asked.isReady());
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Own Title"));
    // The line break of two characters reaches the box as a single newline. Plain text format
    // keeps any markup in a message from being interpreted.
    EXPECT_EQ(box->text(), QStringLiteral("First line\nSecond line"));
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    // The box must belong to the owner's window, since a window-modal box blocks only the windows
    // it stands over.
    EXPECT_EQ(box->windowHandle()->transientParent(), owner.windowHandle());

    clickOwner();
    EXPECT_EQ(ownerClicks, 0);  // the box stands in front of its owner
    EXPECT_FALSE(asked.isReady());

    // The click ends the box, and awaitTask then runs until the task hands over its answer. The
    // task is moved in and must not be used afterwards.
    box->button(QMessageBox::Yes)->click();
    EXPECT_EQ(cc::test::awaitTask(std::move(asked)), Answer::Yes);
    // The same click now counts, which proves that the zero before came from the box and not from
    // a click that missed the button.
    clickOwner();
    EXPECT_EQ(ownerClicks, 1);
}

TEST_F(WidgetBoxesTest, EachButtonSetAnswersItsButtons)
{
    const struct {
        Buttons buttons;
        QMessageBox::StandardButton clicked;
        Answer answer;
    } cases[] = {
        {Buttons::OK, QMessageBox::Ok, Answer::OK},
        {Buttons::OKCancel, QMessageBox::Cancel, Answer::Cancel},
        {Buttons::YesNo, QMessageBox::No, Answer::No},
        {Buttons::RetryCancel, QMessageBox::Retry, Answer::Retry},
        {Buttons::AbortRetryIgnore, QMessageBox::Abort, Answer::Abort},
        {Buttons::AbortRetryIgnore, QMessageBox::Ignore, Answer::Ignore},
    };
    // Each box is answered and its task awaited before the next one opens, so openBox cannot pick
    // up the box of an earlier row.
    for (const auto &c : cases) {
        SCOPED_TRACE(buttonsName(c.buttons).toStdString());
        QCoro::Task<Answer> asked = messageBox(QStringLiteral("?"), Icon::None, c.buttons);
        QMessageBox *box = openBox<QMessageBox>();
        ASSERT_NE(box, nullptr);
        box->button(c.clicked)->click();
        EXPECT_EQ(cc::test::awaitTask(std::move(asked)), c.answer);
    }
}

TEST_F(WidgetBoxesTest, ABoxClosedByTheWindowManagerAnswersAsItsEscKey)
{
    for (const cc::test::EscapeCase &c : cc::test::kEscapeCases) {
        SCOPED_TRACE(buttonsName(c.buttons).toStdString());
        QCoro::Task<Answer> asked = messageBox(QStringLiteral("?"), Icon::Question, c.buttons, c.defaultAnswer);
        QMessageBox *box = openBox<QMessageBox>();
        ASSERT_NE(box, nullptr);
        // Closing the window presses no button, so the answer has to come from the button set; the
        // expected one is in the shared table of escape cases.
        box->close();
        EXPECT_EQ(cc::test::awaitTask(std::move(asked)), c.escape);
    }
}

TEST_F(WidgetBoxesTest, InputBoxesAnswerTheTextOrNothingAndHideAPassword)
{
    // The third argument is the text the box starts with. The optional result keeps an empty text
    // that was accepted apart from a box that was cancelled.
    QCoro::Task<std::optional<QString>> typed = inputBox(QStringLiteral("Name ?"), QString(), QStringLiteral("old"));
    QInputDialog *box = openBox<QInputDialog>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), programTitle());
    EXPECT_EQ(box->textValue(), QStringLiteral("old"));
    EXPECT_EQ(box->textEchoMode(), QLineEdit::Normal);
    box->setTextValue(QStringLiteral("new"));
    box->accept();
    EXPECT_EQ(cc::test::awaitTask(std::move(typed)), QStringLiteral("new"));

    QCoro::Task<std::optional<QString>> secret = passwordInputBox(QStringLiteral("Password ?"));
    // The pointer is fetched anew, because the first box has ended and must not be touched again.
    box = openBox<QInputDialog>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->textEchoMode(), QLineEdit::Password);
    box->setTextValue(QStringLiteral("s3cr3t"));
    // A text was typed before the box is rejected, so the empty result shows that cancelling
    // discards it.
    box->reject();
    EXPECT_EQ(cc::test::awaitTask(std::move(secret)), std::nullopt);
}

} // namespace widget_boxes_test
