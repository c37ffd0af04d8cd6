// The secondary sub-route import window off screen: locked until an operator
// signs in, then on its comma-separated layout; the 35-column grid filled by
// "&Load", the check behind "&Verify Incoming File" and the acceptance behind
// "&Accept Now", each through its button; the file picker handing its choice
// to this window as caller 2; one more character in the user ID locks it again.
#include "transfer/TransferFixture.h"
#include "transfer/gui/TransferWindowTesting.h"

#include "platform/registry/RegionalSettings.h"
#include "schema/Creators.h"
#include "transfer/FilesBrowserPaths.h"
#include "transfer/LocalSignInUsers.h"
#include "transfer/gui/FilesBrowser.h"
#include "transfer/gui/ImportSecondarySubroute.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace secondary_subroute_window_test {

using namespace cc::transfer;
using namespace cc::transfer::test;

namespace {

// Each test gets a loaded, shown and still locked window over a current database seeded for one
// matching record, and drives it by control name. Signing in only sends the keys, so a test waits
// for the working frame to show before it touches the controls inside. From there a record goes
// from a file on disk through the file-name box into the grid, where its status moves from "Not
// Verified" to "Verified" to "Saved". The picker test needs no sign-in: picker and window meet
// through the shared path and caller number, which are set before a picker is made.
class SecondarySubRouteWindow : public TransferFixture {
protected:
    void SetUp() override
    {
        TransferFixture::SetUp();
        cc::registry::EnsureRegionalSettings();
        seedUser(QStringLiteral("OP2"), QString(), QStringLiteral("Operator Two"));
        // These rows are what the load test's record is checked against: its S1, C1 and P1 match
        // the one customer's salesman, code and sub-route, and its R1 is the one geographic
        // sub-route. Change a code here and the record there must change with it.
        withCurrent([](cc::engine::Database &db) {
            cc::schema::CreateCustomerTable(db, cc::db::dataSuffix());
            cc::schema::CreateGeographicTable(db, QStringLiteral("ServerGeographicSubRoute"), cc::db::dataSuffix());
            db.execute(QStringLiteral("Insert into ServerMasterCustomer%1 (Code, Name, HandleBySalesman, UnderSubRouteCode) "
                                      "Values ('C1', 'One', 'S1', 'P1')")
                           .arg(cc::db::dataSuffix()));
            db.execute(QStringLiteral("Insert into ServerGeographicSubRoute%1 (Code) Values ('R1')").arg(cc::db::dataSuffix()));
        });
        window = std::make_unique<gui::ImportSecondarySubroute>(signInServices(noPasswordWindow),
                                                                SecondarySubRouteImport::Services{});
        window->load();
        window->show();
    }

    void TearDown() override
    {
        // The member would otherwise live until the fixture object is destroyed, which comes after
        // the base TearDown; the window has to go while what it was built on still stands.
        window.reset();
        TransferFixture::TearDown();
    }

    // Qt counts a control as visible only when its parents show too, so one inside a hidden frame
    // reads as hidden whatever its own setting.
    bool visible(const char *name) { return control<QWidget>(window.get(), name)->isVisible(); }

    // Types the seeded OP2 in lower case and returns right after Enter, without waiting for the
    // unlock.
    void signIn()
    {
        auto *userId = control<QLineEdit>(window.get(), "Text1_0");
        userId->setFocus();
        QTest::keyClicks(userId, QStringLiteral("op2"));
        QTest::keyClick(userId, Qt::Key_Return);
    }

    std::unique_ptr<gui::ImportSecondarySubroute> window;
};

TEST_F(SecondarySubRouteWindow, OpensLockedAndUnlocksOnItsCommaSeparatedLayout)
{
    EXPECT_EQ(window->windowTitle(), QLatin1String("SECONDARY SUB-ROUTE - IMPORT by Vantrel International"));
    EXPECT_FALSE(visible("Frame1"));
    EXPECT_TRUE(visible("SSPanel4_1"));
    EXPECT_TRUE(visible("Command4"));
    EXPECT_FALSE(control<QPushButton>(window.get(), "Command4")->isEnabled());
    EXPECT_FALSE(visible("Command3"));

    signIn();
    ASSERT_TRUE(waitUntil([&] { return visible("Frame1"); }));
    EXPECT_EQ(control<QLabel>(window.get(), "SSPanel9")->text(), QLatin1String("Operator Two"));
    EXPECT_FALSE(visible("SSPanel4_1"));
    EXPECT_TRUE(visible("Command5"));
    // Verify showed disabled while locked; signed in with nothing loaded it is hidden, and it
    // comes back once a file is in the grid.
    EXPECT_FALSE(visible("Command4"));
    EXPECT_FALSE(visible("Combo1"));

    // The box still holds the signed-in ID, so the X makes it another one. The checks below do not
    // wait: the lock must fall while the key is handled.
    QTest::keyClicks(control<QLineEdit>(window.get(), "Text1_0"), QStringLiteral("X"));
    EXPECT_FALSE(visible("Frame1"));
    EXPECT_FALSE(visible("Command4"));
    EXPECT_EQ(control<QLabel>(window.get(), "SSPanel9")->text(), QString());
}

TEST_F(SecondarySubRouteWindow, LoadsChecksAndAcceptsThroughItsButtons)
{
    signIn();
    ASSERT_TRUE(waitUntil([&] { return visible("Frame1"); }));
    QStringList values{QStringLiteral("1"), QStringLiteral("S1"), QStringLiteral("C1"), QStringLiteral("P1"),
                       QStringLiteral("R1")};
    // Quoted blanks fill the record to 34 values, sequence included. The grid adds its status as
    // column 1, which makes 35, so value 4, R1, lands in column 5.
    while (values.size() < 34)
        values << QStringLiteral("\" \"");
    const QString path = filePath(QStringLiteral("w.csv"));
    writeFile(path, values.join(u',').toLatin1() + '\n');
    control<QLineEdit>(window.get(), "Text1_1")->setText(path);
    QTest::mouseClick(control<QPushButton>(window.get(), "Command5"), Qt::LeftButton);

    auto *grid = control<QTableWidget>(window.get(), "Flex1");
    // One record gives two rows: the grid keeps an empty row below the last record.
    ASSERT_TRUE(waitUntil([&] { return grid->rowCount() == 2; }));
    EXPECT_EQ(grid->columnCount(), 35);
    const QStringList headers{QStringLiteral("Seq"), QStringLiteral("Verified"), QStringLiteral("Salesman (Key)"),
                              QStringLiteral("Outlet (Key)"), QStringLiteral("P.SubRoute (Key)"),
                              QStringLiteral("SubRoute2")};
    for (int c = 0; c < headers.size(); ++c)
        EXPECT_EQ(grid->horizontalHeaderItem(c)->text(), headers[c]);
    // From column 5 on, the header's number is the column less 3: 5 gives SubRoute2, 34 gives
    // SubRoute31.
    EXPECT_EQ(grid->horizontalHeaderItem(34)->text(), QLatin1String("SubRoute31"));
    EXPECT_EQ(grid->item(0, 1)->text(), QLatin1String("Not Verified"));
    EXPECT_EQ(grid->item(0, 5)->text(), QLatin1String("R1"));
    EXPECT_EQ(grid->item(1, 3)->text(), QString());

    ASSERT_TRUE(visible("Command4"));
    QTest::mouseClick(control<QPushButton>(window.get(), "Command4"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return visible("Command3"); }));
    EXPECT_EQ(grid->item(0, 1)->text(), QLatin1String("Verified"));
    EXPECT_EQ(control<QLabel>(window.get(), "SSPanel3_5")->text(), QLatin1String("C1"));

    // The answer is queued before the click so that it is there when the acceptance asks.
    boxes->queueAnswer(cc::ui::Answer::Yes);
    QTest::mouseClick(control<QPushButton>(window.get(), "Command3"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return grid->item(0, 1)->text() == QLatin1String("Saved"); }));
    EXPECT_EQ(control<QLineEdit>(window.get(), "Text1_1")->text(), QString());
    EXPECT_FALSE(visible("Command3"));
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(messageTexts().last(), QLatin1String("Import is successfully done."));
}

TEST_F(SecondarySubRouteWindow, ThePickerHandsItsChoiceToThisWindowAsCallerTwo)
{
    QDir(folder.path()).mkpath(QStringLiteral("routes"));
    const QString routes = filePath(QStringLiteral("routes"));
    writeFile(routes + QStringLiteral("/june.csv"), "x");
    // No old.csv exists; only the folder part counts, and june.csv is the one file listed there.
    FilesBrowserPath() = routes + QStringLiteral("/old.csv");
    FilesBrowserCaller() = kSubRouteImportCaller;
    gui::FilesBrowser picker;
    auto *files = control<QListWidget>(&picker, "File1");
    ASSERT_EQ(files->count(), 1);
    picker.choose(files->item(0)->text());
    EXPECT_EQ(control<QLineEdit>(window.get(), "Text1_1")->text(), routes + QStringLiteral("/june.csv"));

    // The price-list import's number hands it elsewhere.
    control<QLineEdit>(window.get(), "Text1_1")->clear();
    // No price-list window is open here, so the box cleared above must stay empty.
    FilesBrowserCaller() = kPriceListImportCaller;
    gui::FilesBrowser other;
    other.choose(QStringLiteral("june.csv"));
    EXPECT_EQ(control<QLineEdit>(window.get(), "Text1_1")->text(), QString());
}

} // namespace

} // namespace secondary_subroute_window_test
