// The clear-locks gesture on the main window: header panel, label 2, label 4, in
// this order and with the server password, clears every in-use lock; out of order,
// or with a wrong password, it does not.
#include "db/DatabaseHandles.h"
#include "db/Openers.h"
#include "master/InUseLockTable.h"
#include "platform/engine/Database.h"
#include "platform/engine/WriteStep.h"
#include "startup/ClearLocksGesture.h"
#include "startup/gui/DuruzaDU.h"

#include "ModalDriver.h"
#include "startup/MainWindowFixture.h"

#include <QLabel>

namespace clear_locks_gesture_test {

using namespace cc::startup;
using namespace cc::startup::gui;
using namespace cc::startup::gui::test;
using cc::startup::test::ServerFolderFixture;

namespace {

class ClearLocksGestureTest : public ServerFolderFixture {
protected:
    static std::shared_ptr<cc::engine::Database> current()
    {
        QCoro::waitFor(cc::db::OpenFileInventory());
        return cc::db::programDatabases().GlobalCurrentDatabase;
    }

    static void seedLocks()
    {
        const auto db = current();
        cc::engine::writeStep(QStringLiteral("seed"), [&] {
            cc::master::addLockUnlessHeld(*db, {u"WS1"_qs, u"SR1"_qs, u"S1"_qs, u"CC"_qs});
            cc::master::addLockUnlessHeld(*db, {u"WS2"_qs, u"SR2"_qs, u"S2"_qs, u"CC"_qs});
        });
    }

    static std::size_t locks() { return cc::master::allLocks(*current()).size(); }

    static void clickPanel(DuruzaDU &window) { QTest::mouseClick(window.headerPanel(), Qt::LeftButton); }
    static void doubleClick(DuruzaDU &window, int index)
    {
        QTest::mouseDClick(window.headerLabel(index), Qt::LeftButton);
        QTest::qWait(20);
    }
};

} // namespace

TEST(ClearLocksGestureState, OnlyPanelThenLabel2ThenLabel4CompletesIt)
{
    struct Case {
        const char *steps; // P panel click, digits: double-click on that label
        bool completes;
    };
    const Case cases[] = {
        {"P24", true},  {"PP24", false}, {"4", false},    {"P4", false},   {"P224", false},
        {"P2P24", false}, {"P1324", true}, {"P24P24", true}, {"2P24", true}, {"P2424", false},
    };
    for (const Case &c : cases) {
        ClearLocksGesture gesture;
        bool completed = false;
        for (const char *step = c.steps; *step; ++step) {
            if (*step == 'P')
                gesture.panelClicked();
            else
                completed = gesture.labelDoubleClicked(*step - '0');
        }
        EXPECT_EQ(completed, c.completes) << c.steps;
    }
}

TEST_F(ClearLocksGestureTest, InOrderWithTheServerPasswordTheLocksAreCleared)
{
    seedLocks();
    ASSERT_EQ(locks(), 2u);
    DuruzaDU window(DuruzaDU::Callbacks{});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Out of order: nothing is asked, nothing cleared.
    clickPanel(window);
    clickPanel(window);
    doubleClick(window, 2);
    doubleClick(window, 4);
    doubleClick(window, 4);
    EXPECT_EQ(locks(), 2u);

    // In order, a wrong password four times: refused.
    ModalDriver wrong("PasswordForm");
    for (const char *typed : {"a", "b", "c", "d"})
        wrong.then(typePassword(QString::fromLatin1(typed)));
    clickPanel(window);
    doubleClick(window, 2);
    doubleClick(window, 4);
    ASSERT_TRUE(wrong.finish());
    QTest::qWait(50);
    EXPECT_EQ(locks(), 2u);

    // In order, the right password: cleared.
    ModalDriver right("PasswordForm");
    right.then(typePassword(QStringLiteral("demo")));
    clickPanel(window);
    doubleClick(window, 2);
    doubleClick(window, 4);
    ASSERT_TRUE(right.finish());
    EXPECT_TRUE(QTest::qWaitFor([] { return locks() == 0; }, 3000));
}

} // namespace clear_locks_gesture_test
