// The tax-properties import window on screens of several sizes (the offscreen
// platform's screen, set where the test is registered: 1280x1024, 1280x900,
// 1024x768). The window opens no higher than its controls before a file is
// read and grows with the grid and with the Esc strip of a verification;
// after every step the whole window lies on the available screen, the grid
// showing fewer rows and scrolling where the screen is too low for its usual
// rows.
#include "tax/TaxImportFixture.h"

#include "support/ListenersUnderTest.h"
#include "support/gui/ImportGridChecks.h"
#include "support/gui/ScreenChecks.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/gui/ScreenFit.h"
#include "tax/gui/ImportTaxProperties.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

namespace tax_window_on_the_screen_test {

using namespace cc::tax;
using cc::test::onTheScreen;
using cc::test::waitUntil;

namespace {

class TaxWindowOnTheScreen : public test::TaxImportFixture { };

} // namespace

TEST_F(TaxWindowOnTheScreen, TheWindowStaysOnTheScreenAsItGrows)
{
    TaxPropertiesImport::Services services;
    services.closeListeners = [] {};
    services.listenAgain = [] {};
    services.handOver = [](QString) -> QCoro::Task<bool> { co_return true; };
    gui::ImportTaxProperties window(std::move(services));
    window.load();
    window.show();
    EXPECT_TRUE(onTheScreen(window)) << "opened";

    QByteArray lines;
    for (int i = 1; i <= 30; ++i)
        lines += QByteArray::number(i) + " , C001 , Name , a1 , a2 , ct , rg , cy , 11111\n";
    window.findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(writeFile(lines));
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("Command4")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return window.logic().fileLoaded(); }));
    EXPECT_TRUE(onTheScreen(window)) << "loaded";

    boxes->queueAnswer(cc::ui::Answer::OK);
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("Command2")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return window.logic().fileVerified() && !window.logic().running(); }));
    EXPECT_TRUE(onTheScreen(window)) << "verified";
    auto *grid = window.findChild<QTableWidget *>(QStringLiteral("Flex1"));
    EXPECT_GT(grid->verticalScrollBar()->maximum(), 0);
    EXPECT_GE(cc::test::rowsInView(grid), cc::ui::gui::kFewestRows);
}

} // namespace tax_window_on_the_screen_test
