// The transfer windows off screen: the export window locked until an operator
// signs in with Enter in the user ID box and locked again by one more typed
// character; the import window's sign-in, its comma-separated load into the
// grid and its verification against a fake inventory module; the file picker
// handing its choice to the import window's file-name box.
#include "transfer/TransferFixture.h"
#include "transfer/gui/TransferWindowTesting.h"

#include "transfer/FilesBrowserPaths.h"
#include "transfer/LocalSignInUsers.h"
#include "transfer/gui/ExportPriceList.h"
#include "transfer/gui/FilesBrowser.h"
#include "transfer/gui/ImportPriceList.h"
#include "transfer/gui/SignInStrip.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace transfer_windows_test {

using namespace cc::transfer;
using namespace cc::transfer::test;

namespace {

class TransferWindows : public TransferFixture {
protected:
    void SetUp() override
    {
        TransferFixture::SetUp();
        seedUser(QStringLiteral("OP1"), QString(), QStringLiteral("Operator One"));
    }

    OperatorSignIn::Services services() { return signInServices(noPasswordWindow); }

    void signIn(QWidget *window)
    {
        auto *userId = control<QLineEdit>(window, "Text1_0");
        userId->setFocus();
        QTest::keyClicks(userId, QStringLiteral("op1"));
        EXPECT_EQ(userId->text(), QLatin1String("OP1"));
        QTest::keyClick(userId, Qt::Key_Return);
    }
};

TEST_F(TransferWindows, ExportWindowUnlocksAfterSignInAndRelocksOnAChange)
{
    auto window = std::make_unique<gui::ExportPriceList>(services());
    window->load();
    window->show();
    EXPECT_FALSE(control<QGroupBox>(window.get(), "Frame1")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(window.get(), "Command3")->isEnabled());
    EXPECT_EQ(control<QLineEdit>(window.get(), "Text1_2")->text(), cc::db::dataSuffix());
    EXPECT_EQ(control<QLineEdit>(window.get(), "Text1_3")->echoMode(), QLineEdit::Password);

    signIn(window.get());
    ASSERT_TRUE(waitUntil([&] { return control<QPushButton>(window.get(), "Command3")->isEnabled(); }));
    EXPECT_EQ(control<QLabel>(window.get(), "SSPanel9")->text(), QLatin1String("Operator One"));

    QTest::keyClicks(control<QLineEdit>(window.get(), "Text1_0"), QStringLiteral("X"));
    EXPECT_FALSE(control<QPushButton>(window.get(), "Command3")->isEnabled());
    EXPECT_EQ(control<QLabel>(window.get(), "SSPanel9")->text(), QString());
}

TEST_F(TransferWindows, ImportWindowLoadsAndVerifiesACommaSeparatedFile)
{
    FakeModule inventory([](const QString &request) {
        return request.endsWith(QLatin1String("A1"))
                   ? FakeModule::reply(QStringLiteral("@@FoundItem@@") + QString(24, u' ') +
                                       QStringLiteral("First").leftJustified(50))
                   : FakeModule::reply(QStringLiteral("@@NOFINDITEM@@"));
    });
    const PeerLink link = inventory.link();
    PriceListImport::Services services;
    services.inventory = [link] { return link; };
    auto window = std::make_unique<gui::ImportPriceList>(this->services(), services);
    window->load();
    window->show();
    EXPECT_FALSE(control<QGroupBox>(window.get(), "Frame1")->isVisible());

    signIn(window.get());
    ASSERT_TRUE(waitUntil([&] { return control<QGroupBox>(window.get(), "Frame1")->isVisible(); }));
    control<QComboBox>(window.get(), "Combo1")->setCurrentIndex(1);
    EXPECT_TRUE(control<QPushButton>(window.get(), "Command5")->isVisible());
    EXPECT_FALSE(control<QPushButton>(window.get(), "Command4")->isVisible());

    const QString path = filePath(QStringLiteral("p.csv"));
    writeFile(path, "1, A1, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10\n");
    control<QLineEdit>(window.get(), "Text1_1")->setText(path);
    QTest::mouseClick(control<QPushButton>(window.get(), "Command5"), Qt::LeftButton);
    auto *grid = control<QTableWidget>(window.get(), "Flex1");
    ASSERT_TRUE(waitUntil([&] { return grid->rowCount() == 2; }));
    EXPECT_EQ(grid->item(0, 1)->text(), QLatin1String("Not Verified"));
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), QLatin1String("ItemCode (Key)"));

    QTest::mouseClick(control<QPushButton>(window.get(), "Command4"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return control<QPushButton>(window.get(), "Command3")->isVisible(); }));
    EXPECT_EQ(grid->item(0, 1)->text(), QLatin1String("Verified"));
    EXPECT_EQ(control<QLabel>(window.get(), "SSPanel3_6")->text(), QLatin1String("First"));

    // A new file name withdraws the acceptance.
    control<QLineEdit>(window.get(), "Text1_1")->setText(path + QLatin1Char(' '));
    EXPECT_FALSE(control<QPushButton>(window.get(), "Command3")->isVisible());
}

TEST_F(TransferWindows, ThePickerStartsAtTheBoxAndHandsItsChoiceBack)
{
    QDir(folder.path()).mkpath(QStringLiteral("prices"));
    const QString prices = filePath(QStringLiteral("prices"));
    writeFile(prices + QStringLiteral("/may.csv"), "x");

    PriceListImport::Services services;
    auto window = std::make_unique<gui::ImportPriceList>(this->services(), services);
    window->show();
    FilesBrowserPath() = prices + QStringLiteral("/old.csv");
    FilesBrowserCaller() = kPriceListImportCaller;
    gui::FilesBrowser picker;
    EXPECT_EQ(picker.folder(), prices);
    auto *files = control<QListWidget>(&picker, "File1");
    ASSERT_EQ(files->count(), 1);
    picker.choose(files->item(0)->text());
    EXPECT_EQ(control<QLineEdit>(window.get(), "Text1_1")->text(), prices + QStringLiteral("/may.csv"));
    EXPECT_EQ(FilesBrowserPath(), prices + QStringLiteral("/may.csv"));

    // Another caller number hands the choice to no window.
    control<QLineEdit>(window.get(), "Text1_1")->clear();
    FilesBrowserCaller() = 7;
    gui::FilesBrowser other;
    other.choose(QStringLiteral("may.csv"));
    EXPECT_EQ(control<QLineEdit>(window.get(), "Text1_1")->text(), QString());
}

} // namespace

} // namespace transfer_windows_test
