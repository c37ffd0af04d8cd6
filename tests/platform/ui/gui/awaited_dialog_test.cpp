// Awaited dialogs at the program's end: the boxes and other dialogs standing
// on their own close as when the operator closes them, and the work waiting
// for each takes that answer at once, without a turn of the event loop;
// dialogs with a parent are left to go with it; once the end has begun a
// dialog is not shown but ends at once.
#include "platform/os/PostedTurn.h"
#include "platform/ui/BoxPresenter.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/gui/AwaitedDialog.h"
#include "platform/ui/gui/WidgetBoxes.h"
#include "support/AwaitTask.h"
#include "support/EscapeAnswers.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace awaited_dialog_test {

using namespace cc::ui;

namespace {

// A dialog that notes how it ended and whether it was ever shown.
class NotingDialog : public QDialog {
public:
    explicit NotingDialog(QWidget *parent = nullptr) : QDialog(parent) { }
    void done(int result) override
    {
        ++doneCalls;
        QDialog::done(result);
    }
    int doneCalls = 0;
    bool shown = false;

protected:
    void showEvent(QShowEvent *event) override
    {
        shown = true;
        QDialog::showEvent(event);
    }
};

class AwaitedDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
        QApplication::setActiveWindow(&owner);
    }

    void TearDown() override { cc::os::cancelProgramEnd(); }

    ScopedPresenter onScreen{std::make_shared<gui::WidgetBoxes>()};
    QMainWindow owner;
};

} // namespace

TEST_F(AwaitedDialogTest, AtTheEndTheBoxesCloseAsTheirEscKeyAndTheirWorkTakesItAtOnce)
{
    const auto &cases = cc::test::kEscapeCases;
    // All up at once, each over the one before, as several works may have them.
    std::vector<QCoro::Task<Answer>> asked;
    for (const auto &c : cases)
        asked.push_back(messageBox(QStringLiteral("?"), Icon::Question, c.buttons, c.defaultAnswer));
    QCoro::Task<std::optional<QString>> typed = inputBox(QStringLiteral("Name ?"), QString(), QStringLiteral("old"));
    auto *alone = new NotingDialog;
    QCoro::Task<int> aloneEnded = gui::openAndAwait(alone);
    const QPointer<NotingDialog> aloneSeen(alone);
    for (const QCoro::Task<Answer> &task : asked)
        ASSERT_FALSE(task.isReady());

    cc::os::beginProgramEnd();
    gui::closeStandAloneDialogs();

    // Answered without the event loop having run once more.
    for (std::size_t i = 0; i < asked.size(); ++i) {
        SCOPED_TRACE(buttonsName(cases[i].buttons).toStdString());
        ASSERT_TRUE(asked[i].isReady());
        EXPECT_EQ(cc::test::awaitTask(std::move(asked[i])), cases[i].escape);
    }
    ASSERT_TRUE(typed.isReady());
    EXPECT_EQ(cc::test::awaitTask(std::move(typed)), std::nullopt);
    ASSERT_TRUE(aloneEnded.isReady());
    ASSERT_TRUE(aloneSeen);
    EXPECT_EQ(aloneSeen->doneCalls, 1);
    EXPECT_EQ(cc::test::awaitTask(std::move(aloneEnded)), int(QDialog::Rejected));
}

TEST_F(AwaitedDialogTest, ADialogWithAParentIsLeftToGoWithIt)
{
    auto *child = new NotingDialog(&owner);
    QCoro::Task<int> ended = gui::openAndAwait(child);
    const QPointer<NotingDialog> seen(child);

    cc::os::beginProgramEnd();
    gui::closeStandAloneDialogs();
    EXPECT_FALSE(ended.isReady());
    ASSERT_TRUE(seen);
    EXPECT_TRUE(seen->isVisible());
    EXPECT_EQ(seen->doneCalls, 0);

    delete seen.data();  // its parent goes
    EXPECT_EQ(cc::test::awaitTask(std::move(ended)), int(QDialog::Rejected));
}

TEST_F(AwaitedDialogTest, OnceTheEndHasBegunADialogIsNotShownButEndsAtOnce)
{
    cc::os::beginProgramEnd();
    auto *late = new NotingDialog;
    const QPointer<NotingDialog> seen(late);
    QCoro::Task<int> ended = gui::openAndAwait(late);
    ASSERT_TRUE(ended.isReady());
    ASSERT_TRUE(seen);
    EXPECT_FALSE(seen->shown);
    EXPECT_EQ(seen->doneCalls, 1);  // its own end runs, as after its Cancel
    EXPECT_EQ(cc::test::awaitTask(std::move(ended)), int(QDialog::Rejected));
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen.isNull(); }, 1000)) << "the dialog is deleted afterwards";
}

} // namespace awaited_dialog_test
