// The transfer folder's import windows on screens of several sizes (the
// offscreen platform's screen, set where the test is registered: 1280x1024,
// 1280x900, 1024x768). Each window grows after it opened: the comma-separated
// layout, the grid of a loaded file, the Esc strip of a verification. After
// every step the whole window lies on the available screen, so every control
// can be seen and reached; where the screen is too low for the grid's usual
// rows the grid shows fewer and scrolls.
#include "transfer/CustomerImportFixture.h"
#include "transfer/gui/TransferWindowTesting.h"

#include "support/gui/ImportGridChecks.h"
#include "support/gui/ScreenChecks.h"

#include "platform/registry/RegionalSettings.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/gui/ScreenFit.h"
#include "transfer/LocalSignInUsers.h"
#include "transfer/gui/DataImportFacility.h"
#include "transfer/gui/ImportPriceList.h"
#include "transfer/gui/ImportSecondarySubroute.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

namespace transfer_windows_on_the_screen_test {

using namespace cc::transfer;
using namespace cc::transfer::test;
using cc::test::onTheScreen;

namespace {

constexpr int kRecords = 30;

class TransferWindowsOnTheScreen : public CustomerImportFixture {
protected:
    void SetUp() override
    {
        CustomerImportFixture::SetUp();
        cc::registry::EnsureRegionalSettings();
        seedUser(QStringLiteral("OP1"), QString(), QStringLiteral("Operator One"));
    }

    OperatorSignIn::Services signInServices() { return cc::transfer::signInServices(noPasswordWindow); }

    void signIn(QWidget *window)
    {
        auto *userId = control<QLineEdit>(window, "Text1_0");
        QTest::keyClicks(userId, QStringLiteral("op1"));
        QTest::keyClick(userId, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return control<QGroupBox>(window, "Frame1")->isVisible(); }));
    }

    QString recordsFile(const QStringList &values)
    {
        QByteArray lines;
        for (int i = 1; i <= kRecords; ++i)
            lines += line(i, values);
        const QString path = filePath(QStringLiteral("records.csv"));
        writeFile(path, lines);
        return path;
    }

    // A file of records of `values` named and "&Load" pressed: the window
    // stays on the screen with the grid.
    void loadRecords(QWidget &window, const QStringList &values)
    {
        control<QLineEdit>(&window, "Text1_1")->setText(recordsFile(values));
        QTest::mouseClick(control<QPushButton>(&window, "Command5"), Qt::LeftButton);
        auto *grid = control<QTableWidget>(&window, "Flex1");
        ASSERT_TRUE(waitUntil([&] { return grid->isVisible() && grid->rowCount() > 1; }));
        EXPECT_TRUE(onTheScreen(window)) << "loaded";
        expectReachableRows(grid);
    }

    // The loaded grid shows a few rows at the least and scrolls to the others.
    static void expectReachableRows(QTableWidget *grid)
    {
        ASSERT_EQ(grid->rowCount(), kRecords + 1);
        EXPECT_GT(grid->verticalScrollBar()->maximum(), 0);
        EXPECT_GE(cc::test::rowsInView(grid), cc::ui::gui::kFewestRows);
    }
};

} // namespace

TEST_F(TransferWindowsOnTheScreen, ThePriceListImportStaysOnTheScreenAsItGrows)
{
    gui::ImportPriceList window(signInServices(), PriceListImport::Services{});
    window.load();
    window.show();
    EXPECT_TRUE(onTheScreen(window)) << "opened";
    ASSERT_NO_FATAL_FAILURE(signIn(&window));
    EXPECT_TRUE(onTheScreen(window)) << "signed in";
    control<QComboBox>(&window, "Combo1")->setCurrentIndex(1);
    EXPECT_TRUE(onTheScreen(window)) << "comma-separated layout";
    QStringList values{QStringLiteral("A1"), QStringLiteral("10")};
    for (int price = 1; price <= 10; ++price)
        values << QString::number(price);
    loadRecords(window, values);
}

TEST_F(TransferWindowsOnTheScreen, TheSecondarySubRouteImportStaysOnTheScreenAsItGrows)
{
    gui::ImportSecondarySubroute window(signInServices(), SecondarySubRouteImport::Services{});
    window.load();
    window.show();
    EXPECT_TRUE(onTheScreen(window)) << "opened";
    ASSERT_NO_FATAL_FAILURE(signIn(&window)); // the comma-separated layout comes with it
    EXPECT_TRUE(onTheScreen(window)) << "signed in";
    QStringList values{QStringLiteral("S1"), QStringLiteral("C1"), QStringLiteral("SR1")};
    while (values.size() < 33)
        values << QStringLiteral("SR2");
    loadRecords(window, values);
}

TEST_F(TransferWindowsOnTheScreen, TheCustomerDataImportStaysOnTheScreenAsItGrows)
{
    gui::DataImportFacility window(services());
    window.load();
    window.show();
    EXPECT_TRUE(onTheScreen(window)) << "opened";
    control<QCheckBox>(&window, "Check1_4")->click(); // the key columns alone
    control<QLineEdit>(&window, "Text1_29")
        ->setText(
            recordsFile({QStringLiteral("SR1"), QStringLiteral("S1"), QStringLiteral("RT"), QStringLiteral("N1")}));
    QTest::mouseClick(control<QPushButton>(&window, "Command4"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return window.logic().fileLoaded(); }));
    EXPECT_TRUE(onTheScreen(window)) << "loaded";
    // The verification shows the Esc strip below the rest while it runs: the
    // window grows by it and keeps that height.
    boxes->queueAnswer(cc::ui::Answer::OK);
    QTest::mouseClick(control<QPushButton>(&window, "Command2"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return window.logic().fileVerified() && !window.logic().running(); }));
    EXPECT_TRUE(onTheScreen(window)) << "verified";
    expectReachableRows(control<QTableWidget>(&window, "Flex1"));
}

} // namespace transfer_windows_on_the_screen_test
