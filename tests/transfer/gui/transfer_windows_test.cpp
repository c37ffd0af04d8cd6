// The transfer windows off screen: the export window locked until an operator
// signs in with Enter in the user ID box and locked again by one more typed
// character; the import window's sign-in, its comma-separated load into the
// grid and its verification against a fake inventory module; the file picker
// handing its choice to the import window's file-name box. On a virtual X
// display: the grids' numbers from 1,000 up on one line, the price-list
// window's sign-in row where it stands once signed in, and the import windows'
// heights following their layout lists.
#include "transfer/TransferFixture.h"
#include "transfer/gui/TransferWindowTesting.h"

#include "support/gui/ImportGridChecks.h"
#include "support/gui/OnVirtualDisplay.h"
#include "support/gui/WholeTexts.h"

#include "platform/registry/RegionalSettings.h"
#include "platform/ui/gui/ImportGrid.h"
#include "platform/ui/gui/ScreenFit.h"

#include "transfer/FilesBrowserPaths.h"
#include "transfer/LocalSignInUsers.h"
#include "transfer/PriceListExport.h"
#include "transfer/gui/ExportPriceList.h"
#include "transfer/gui/FilesBrowser.h"
#include "transfer/gui/ImportPriceList.h"
#include "transfer/gui/ImportSecondarySubroute.h"
#include "transfer/gui/ImportWindowParts.h"
#include "transfer/gui/SignInStrip.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMargins>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

namespace transfer_windows_test {

using namespace cc::transfer;
using namespace cc::transfer::test;

namespace {

std::vector<std::pair<const char *, std::unique_ptr<QDialog>>> transferWindows(OperatorSignIn::Services signIn);

// The two import windows' files: one record of each, the sequence left out,
// and whether the window's layout list must be set to read it.
struct ImportFileCase {
    const char *window;
    QByteArray record;
    bool chooseCommaSeparated;
};

QList<ImportFileCase> importFileCases()
{
    QStringList subRoute{QStringLiteral("S1"), QStringLiteral("C1"), QStringLiteral("P1")};
    while (subRoute.size() < 33)
        subRoute << QStringLiteral("R1");
    return {{"ImportPriceList", "A1, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10", true},
            {"ImportSecondarySubroute", subRoute.join(u',').toLatin1(), false}};
}

// `count` records, numbered from 1, one a line.
QByteArray records(const ImportFileCase &c, int count)
{
    QByteArray lines;
    for (int i = 1; i <= count; ++i)
        lines += QByteArray::number(i) + ", " + c.record + '\n';
    return lines;
}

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

    // The window shown, its operator signed in and "kept.csv" in its
    // file-name box, which `fileName` is set to.
    void nameAFileSignedIn(QDialog *window, QLineEdit *&fileName)
    {
        window->show();
        signIn(window);
        fileName = control<QLineEdit>(window, "Text1_1");
        ASSERT_TRUE(waitUntil([&] { return fileName->isEnabled(); }));
        fileName->setText(QStringLiteral("kept.csv"));
    }

    // The operator signs in, chooses the comma-separated layout where the
    // window asks for it, names a file of `lines` and presses "&Load": the
    // grid shows the records.
    void loadFile(QWidget *window, const QByteArray &lines, bool chooseCommaSeparated)
    {
        signIn(window);
        ASSERT_TRUE(waitUntil([&] { return control<QGroupBox>(window, "Frame1")->isVisible(); }));
        if (chooseCommaSeparated)
            control<QComboBox>(window, "Combo1")->setCurrentIndex(1);
        loadLines(window, lines);
    }

    // A file of `lines` named and "&Load" pressed: the grid shows the records.
    void loadLines(QWidget *window, const QByteArray &lines)
    {
        const QString path = filePath(QStringLiteral("rows.csv"));
        writeFile(path, lines);
        control<QLineEdit>(window, "Text1_1")->setText(path);
        QTest::mouseClick(control<QPushButton>(window, "Command5"), Qt::LeftButton);
        auto *grid = control<QTableWidget>(window, "Flex1");
        ASSERT_TRUE(waitUntil([&] { return grid->rowCount() > 1 && grid->isVisible(); }));
    }

    // One more character in the user ID locks the window again; without it
    // and with Enter the operator signs in anew.
    static void relock(QWidget *window)
    {
        QTest::keyClicks(control<QLineEdit>(window, "Text1_0"), QStringLiteral("X"));
        ASSERT_TRUE(waitUntil([&] { return !control<QGroupBox>(window, "Frame1")->isVisible(); }));
    }
    static void signInAnew(QWidget *window)
    {
        auto *userId = control<QLineEdit>(window, "Text1_0");
        QTest::keyClick(userId, Qt::Key_Backspace);
        QTest::keyClick(userId, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return control<QGroupBox>(window, "Frame1")->isVisible(); }));
    }

    // Each of the two import windows, made as the main window makes it and
    // shown, its file of `count` records loaded, handed to `check`.
    void forEachLoadedImportWindow(int count, const std::function<void(QDialog *, const char *)> &check)
    {
        cc::registry::EnsureRegionalSettings();
        auto windows = transferWindows(services());
        const QList<ImportFileCase> cases = importFileCases();
        for (qsizetype i = 0; i < cases.size(); ++i) {
            const ImportFileCase &c = cases[i];
            SCOPED_TRACE(c.window);
            QDialog *window = windows[std::size_t(i)].second.get();
            ASSERT_EQ(QLatin1String(windows[std::size_t(i)].first), QLatin1String(c.window));
            window->show();
            ASSERT_NO_FATAL_FAILURE(loadFile(window, records(c, count), c.chooseCommaSeparated));
            check(window, c.window);
        }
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
    // Opened locked: Verify shows, disabled.
    EXPECT_TRUE(control<QPushButton>(window.get(), "Command4")->isVisible());
    EXPECT_FALSE(control<QPushButton>(window.get(), "Command4")->isEnabled());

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
    // The loaded grid highlights row 1 from "% Tax" to the last price.
    ASSERT_EQ(grid->selectedRanges().size(), 1);
    EXPECT_EQ(grid->selectedRanges()[0].topRow(), 0);
    EXPECT_EQ(grid->selectedRanges()[0].bottomRow(), 0);
    EXPECT_EQ(grid->selectedRanges()[0].leftColumn(), 3);
    EXPECT_EQ(grid->selectedRanges()[0].rightColumn(), 13);

    QTest::mouseClick(control<QPushButton>(window.get(), "Command4"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return control<QPushButton>(window.get(), "Command3")->isVisible(); }));
    EXPECT_EQ(grid->item(0, 1)->text(), QLatin1String("Verified"));
    EXPECT_TRUE(grid->selectedRanges().isEmpty());  // the verification turned the highlight off
    EXPECT_EQ(control<QLabel>(window.get(), "SSPanel3_6")->text(), QLatin1String("First"));

    // A new file name withdraws the acceptance.
    control<QLineEdit>(window.get(), "Text1_1")->setText(path + QLatin1Char(' '));
    EXPECT_FALSE(control<QPushButton>(window.get(), "Command3")->isVisible());
}

TEST_F(TransferWindows, AFileExportedWithTheDefaultOfALongLogInPasswordImportsAgain)
{
    seedPrices({{QStringLiteral("A1"), QStringLiteral("First"), 10, QStringLiteral("n/a"), 1, QStringLiteral("x"),
                 QString()}});
    // The current database under a log-in password of 14 characters, longer
    // than the 8 the export's password box takes when typed into.
    const QString login = QStringLiteral("demo1234567890");
    {
        auto current = cc::engine::Engine::instance().defaultWorkspace()->openDatabase(
            cc::db::databasePath(cc::db::DbFile::Current), true, false,
            cc::db::openConnectText(cc::db::test::mainPassword()));
        current->changePassword(cc::db::test::mainPassword(), cc::db::test::mainPassword(login));
        current->close();
        cc::engine::Engine::instance().closeAll();
    }
    cc::db::setLoginPassword(login);

    auto window = std::make_unique<gui::ExportPriceList>(services());
    window->load();
    window->show();
    auto *password = control<QLineEdit>(window.get(), "Text1_3");
    EXPECT_EQ(password->text(), login.left(8));  // what the box can show
    EXPECT_TRUE(password->styleSheet().contains(QLatin1String("lineedit-password-character: 42")));  // "*"
    auto *progress = control<QProgressBar>(window.get(), "ProgressBar2");
    EXPECT_FALSE(progress->isVisible());
    signIn(window.get());
    ASSERT_TRUE(waitUntil([&] { return control<QPushButton>(window.get(), "Command3")->isEnabled(); }));
    const QString name = filePath(QStringLiteral("round"));
    control<QLineEdit>(window.get(), "Text1_1")->setText(name);
    boxes->queueAnswer(cc::ui::Answer::OK);
    QTest::mouseClick(control<QPushButton>(window.get(), "Command3"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return messageTexts().contains(QLatin1String(exporttext::kDone)); }));
    EXPECT_FALSE(progress->isVisible());  // shown while the rows were copied, hidden after the end box
    window.reset();
    cc::engine::Engine::instance().closeAll();

    FakeModule inventory([](const QString &) {
        return FakeModule::reply(QStringLiteral("@@FoundItem@@") + QString(24, u' ') +
                                 QStringLiteral("First").leftJustified(50));
    });
    PriceListImport::Services importServices;
    const PeerLink link = inventory.link();
    importServices.inventory = [link] { return link; };
    auto import = PriceListImport::create(signedInAs(QStringLiteral("IMP1")), importServices);
    boxes->clear();
    cc::test::awaitTask(import->verify(exportFilePath(name, cc::db::dataSuffix())));
    EXPECT_FALSE(messageTexts().contains(QLatin1String(importtext::kNothingToImport)));
    EXPECT_TRUE(import->acceptVisible());
    EXPECT_EQ(inventory.requests().size(), 1);
}

TEST_F(TransferWindows, AfterAnAcceptanceTheItemPanelsShowTheLastRowWritten)
{
    // A1 is written; B2, looked up last by the verification, is not: its tax
    // is above 99.
    FakeModule inventory([](const QString &request) {
        const QString description = request.endsWith(QLatin1String("A1")) ? QStringLiteral("First")
                                                                            : QStringLiteral("Second");
        return FakeModule::reply(QStringLiteral("@@FoundItem@@") + QString(24, u' ') + description.leftJustified(50));
    });
    const PeerLink link = inventory.link();
    PriceListImport::Services importServices;
    importServices.inventory = [link] { return link; };
    auto window = std::make_unique<gui::ImportPriceList>(services(), importServices);
    window->load();
    window->show();
    ASSERT_NO_FATAL_FAILURE(loadFile(window.get(),
                                     "1, A1, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10\n"
                                     "2, B2, 120, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10\n",
                                     true));
    QTest::mouseClick(control<QPushButton>(window.get(), "Command4"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return control<QPushButton>(window.get(), "Command3")->isVisible(); }));
    EXPECT_EQ(control<QLabel>(window.get(), "SSPanel3_5")->text(), QLatin1String("B2"));
    EXPECT_EQ(control<QLabel>(window.get(), "SSPanel3_6")->text(), QLatin1String("Second"));

    boxes->queueAnswer(cc::ui::Answer::Yes);
    QTest::mouseClick(control<QPushButton>(window.get(), "Command3"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return messageTexts().contains(QLatin1String(importtext::kImportDone)); }));
    ASSERT_TRUE(waitUntil([&] { return window->isEnabled(); }));
    EXPECT_EQ(control<QLabel>(window.get(), "SSPanel3_5")->text(), QLatin1String("A1"));
    EXPECT_EQ(control<QLabel>(window.get(), "SSPanel3_6")->text(), QLatin1String("First"));
}

TEST_F(TransferWindows, AfterAnExportTheWindowIsAsHighAsBeforeIt)
{
    seedPrices({{QStringLiteral("A1"), QStringLiteral("First"), 10, QStringLiteral("n/a"), 1, QStringLiteral("x"),
                 QString()}});
    auto window = std::make_unique<gui::ExportPriceList>(services());
    window->load();
    window->show();
    signIn(window.get());
    ASSERT_TRUE(waitUntil([&] { return control<QPushButton>(window.get(), "Command3")->isEnabled(); }));
    control<QLineEdit>(window.get(), "Text1_1")->setText(filePath(QStringLiteral("band")));
    QApplication::processEvents();
    const int before = window->height();
    auto *progress = control<QProgressBar>(window.get(), "ProgressBar2");
    boxes->queueAnswer(cc::ui::Answer::OK);
    QTest::mouseClick(control<QPushButton>(window.get(), "Command3"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] {
        return messageTexts().contains(QLatin1String(exporttext::kDone)) && !progress->isVisible();
    }));
    QApplication::processEvents();
    // The window grew by the progress bar while the rows were copied; the
    // bar's room went with it: no empty band is left between the controls.
    EXPECT_EQ(window->height(), before);
}

// The three price-list transfer windows, made and loaded as the main window does.
std::vector<std::pair<const char *, std::unique_ptr<QDialog>>> transferWindows(OperatorSignIn::Services signIn)
{
    std::vector<std::pair<const char *, std::unique_ptr<QDialog>>> windows;
    auto priceList = std::make_unique<gui::ImportPriceList>(signIn, PriceListImport::Services{});
    priceList->load();
    windows.emplace_back("ImportPriceList", std::move(priceList));
    auto subRoute = std::make_unique<gui::ImportSecondarySubroute>(signIn, SecondarySubRouteImport::Services{});
    subRoute->load();
    windows.emplace_back("ImportSecondarySubroute", std::move(subRoute));
    auto exporter = std::make_unique<gui::ExportPriceList>(signIn);
    exporter->load();
    windows.emplace_back("ExportPriceList", std::move(exporter));
    return windows;
}

TEST_F(TransferWindows, EscNeitherClosesAWindowNorDropsItsWork)
{
    for (auto &[name, window] : transferWindows(services())) {
        SCOPED_TRACE(name);
        QLineEdit *fileName = nullptr;
        ASSERT_NO_FATAL_FAILURE(nameAFileSignedIn(window.get(), fileName));
        QTest::keyClick(fileName, Qt::Key_Escape);
        QTest::keyClick(window.get(), Qt::Key_Escape);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(fileName->text(), QLatin1String("kept.csv"));
    }
}

// A key pressed with Alt that no shown and enabled button takes ("&Accept
// Now" before a verification, a letter of no button) types nothing into an
// import window's file name: the name stays, and so would what was loaded
// for it.
TEST_F(TransferWindows, AnAltKeyNoButtonTakesTypesNothingIntoTheFileName)
{
    for (auto &[name, window] : transferWindows(services())) {
        if (!QLatin1String(name).startsWith(QLatin1String("Import")))
            continue;
        SCOPED_TRACE(name);
        QLineEdit *fileName = nullptr;
        ASSERT_NO_FATAL_FAILURE(nameAFileSignedIn(window.get(), fileName));
        fileName->setFocus();
        for (const Qt::Key key : {Qt::Key_A, Qt::Key_Q})
            QTest::keyClick(fileName, key, Qt::AltModifier);
        EXPECT_EQ(fileName->text(), QLatin1String("kept.csv"));
    }
}

TEST_F(TransferWindows, TheImportGridsShowWholeHeadersAndKeepTheirFirstColumns)
{
    auto windows = transferWindows(services());
    const int fixed[] = {3, 5};  // Seq, Verified, item code; Seq, Verified and the three keys
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(windows[std::size_t(i)].first);
        QDialog *window = windows[std::size_t(i)].second.get();
        window->show();
        auto *grid = control<QTableWidget>(window, "Flex1");
        grid->setRowCount(3);
        grid->parentWidget()->show();
        grid->show();
        QApplication::processEvents();
        cc::test::expectFixedColumns(grid, fixed[i]);
        cc::test::expectWholeHeaders(grid, 1);
    }
}

TEST_F(TransferWindows, ALoadedImportGridShowsReadableRowsAndEveryTextWhole)
{
    forEachLoadedImportWindow(1, [](QDialog *window, const char *name) {
        auto *grid = control<QTableWidget>(window, "Flex1");
        EXPECT_EQ(grid->rowCount(), 2);
        EXPECT_GE(cc::test::rowsInView(grid), cc::ui::gui::kReadableRows);
        cc::test::expectWholeWithWidestValues(window, {});
        EXPECT_TRUE(cc::test::savePicture(*window, QLatin1String(name)));
    });
}

TEST_F(TransferWindows, TheFixedColumnsShowTheRowsOfTheGridAtEveryScrollPosition)
{
    forEachLoadedImportWindow(30, [](QDialog *window, const char *) {
        auto *grid = control<QTableWidget>(window, "Flex1");
        cc::test::expectFixedRowsFollowTheGrid(grid);
        // Half a row higher: the last row in view shows in part.
        window->resize(window->width(), window->height() + grid->verticalHeader()->defaultSectionSize() / 2);
        cc::test::expectFixedRowsFollowTheGrid(grid);
    });
}

// A file of 1,200 records: row 1,039's number, "1.039" with the regional
// thousands point, shows whole on one line as the X server draws the grid.
TEST_F(TransferWindows, NumbersFromOneThousandUpShowOnOneLineOnDisplay)
{
    if (!cc::test::onVirtualDisplay())
        return;
    forEachLoadedImportWindow(1200, [](QDialog *window, const char *) {
        auto *grid = control<QTableWidget>(window, "Flex1");
        ASSERT_TRUE(waitUntil([&] { return grid->rowCount() == 1201; }));
        cc::test::expectNumberOnOneLine(grid, 1038, QStringLiteral("1.039"));
    });
}

// The window's named controls that show, each with its place in the window.
std::map<QString, QRect> shownControls(QWidget *window)
{
    std::map<QString, QRect> shown;
    for (QWidget *control : window->findChildren<QWidget *>()) {
        const QString name = control->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")) && control->isVisible())
            shown[name] = QRect(control->mapTo(window, QPoint(0, 0)), control->size());
    }
    return shown;
}

std::string placeText(const QRect &place)
{
    return QStringLiteral("%1,%2 %3x%4").arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height()).toStdString();
}

// Each control of `before` (those named in `only`, when given) shows where
// it stood.
void expectNothingMoved(const std::map<QString, QRect> &before, const std::map<QString, QRect> &now,
                        const QStringList &only = {})
{
    for (const auto &[name, place] : before) {
        if (!only.isEmpty() && !only.contains(name))
            continue;
        const auto found = now.find(name);
        EXPECT_TRUE(found != now.end()) << qPrintable(name) << " hidden";
        if (found != now.end()) {
            EXPECT_EQ(found->second, place) << qPrintable(name) << " stands at " << placeText(found->second)
                                            << ", stood at " << placeText(place);
        }
    }
}

// The price-list window as the X server shows it before the operator signs
// in: the header picture at the top no higher than it asks, the sign-in row
// right under it with the user's name box one text line tall, the working
// frame's room left empty. Signing in moves nothing shown; locking again
// (one more character in the user ID) moves neither the header nor the
// sign-in row.
TEST_F(TransferWindows, BeforeTheSignInThePriceListWindowShowsItsSignInRowAsAfterItOnDisplay)
{
    if (!cc::test::onVirtualDisplay())
        return;
    gui::ImportPriceList window(services(), PriceListImport::Services{});
    window.load();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    const std::map<QString, QRect> locked = shownControls(&window);
    const auto *logo = control<QLabel>(&window, "Picture1");
    const auto *userId = control<QLineEdit>(&window, "Text1_0");
    const auto *name = control<QLabel>(&window, "SSPanel9");
    EXPECT_EQ(logo->y(), window.layout()->contentsMargins().top());
    EXPECT_LE(logo->height(), logo->sizeHint().height());
    EXPECT_LE(userId->parentWidget()->y() - (logo->geometry().bottom() + 1), window.layout()->spacing());
    EXPECT_LT(name->height(), 2 * name->fontMetrics().lineSpacing()) << "the name box is " << name->height() << " high";
    EXPECT_EQ(name->height(), userId->height());

    signIn(&window);
    ASSERT_TRUE(waitUntil([&] { return control<QGroupBox>(&window, "Frame1")->isVisible(); }));
    QApplication::processEvents();
    {
        SCOPED_TRACE("signed in");
        expectNothingMoved(locked, shownControls(&window));
    }

    QTest::keyClicks(control<QLineEdit>(&window, "Text1_0"), QStringLiteral("X"));
    ASSERT_TRUE(waitUntil([&] { return !control<QGroupBox>(&window, "Frame1")->isVisible(); }));
    QApplication::processEvents();
    {
        SCOPED_TRACE("locked again");
        expectNothingMoved(locked, shownControls(&window),
                           {u"Picture1"_qs, u"Label1"_qs, u"Text1_0"_qs, u"SSPanel9"_qs, u"Check1"_qs});
    }
}

// The bottom edge of the lowest control the window shows.
int lowestShownControl(QWidget &window)
{
    int lowest = 0;
    for (QWidget *shown : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (shown->isVisible() && !shown->isWindow())
            lowest = std::max(lowest, shown->geometry().bottom() + 1);
    }
    return lowest;
}

// The height a window asking `twips` in 1/1440 inch is given on its screen:
// all of it where the screen has room for it and its frame, else the room,
// never below the window's minimum.
int fittedHeight(QWidget &window, int twips)
{
    const int asked = gui::pixelsOf(twips);
    const QMargins frame = cc::ui::gui::frameMargins(window);
    const int room = window.screen()->availableGeometry().height() - frame.top() - frame.bottom();
    return asked > room ? std::max(room, window.minimumSizeHint().height()) : asked;
}

// Each control the window shows is no higher than it asks (a word-wrapping
// label: its lines at its width): the room left over is the layout's, not a
// control's.
void expectNoControlStretched(QWidget &window)
{
    for (QWidget *shown : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!shown->isVisible() || shown->isWindow())
            continue;
        const int asked
            = shown->hasHeightForWidth() ? shown->heightForWidth(shown->width()) : shown->sizeHint().height();
        EXPECT_LE(shown->height(), std::max(asked, shown->minimumSizeHint().height()))
            << qPrintable(shown->objectName()) << " " << shown->metaObject()->className() << " stretched";
    }
}

// On the layout list's first entry an import window is 10665 wide and 5610
// high, in 1/1440 inch, as far as the screen has room, and ends below its
// last control: the room its controls leave stands above the buttons, none of
// them stretched, nothing below the buttons is left empty. A picture of it is
// saved as `picture`.
void expectFirstEntrySize(QWidget &window, const QString &picture)
{
    QApplication::processEvents();
    const int height = fittedHeight(window, 5610);
    const auto emptyBelow = [&window] {
        return window.height() - lowestShownControl(window) - window.layout()->contentsMargins().bottom();
    };
    waitUntil([&] { return window.height() == height && emptyBelow() == 0; }, 2000);
    EXPECT_EQ(window.height(), height);
    EXPECT_EQ(emptyBelow(), 0) << "px empty below the lowest control";
    EXPECT_EQ(window.width(), std::max(gui::pixelsOf(10665), window.minimumSizeHint().width()));
    expectNoControlStretched(window);
    EXPECT_TRUE(cc::test::savePicture(window, picture));
}

// On the comma-separated entry an import window is 8970 high, higher only as
// far as a loaded grid's readable rows need. A picture of it is saved as
// `picture`.
void expectCommaSeparatedSize(QWidget &window, const QString &picture)
{
    QApplication::processEvents();
    const auto height = [&window] { return std::max(gui::pixelsOf(8970), window.minimumSizeHint().height()); };
    waitUntil([&] { return window.height() == height(); }, 2000);
    EXPECT_EQ(window.height(), height());
    EXPECT_TRUE(cc::test::savePicture(window, picture));
}

// The price-list window's height follows its layout list as the X server
// shows it, whether the operator changes the list or a relock returns it to
// its first entry: the first entry's height when the window opens locked,
// after the sign-in, after the comma-separated entry's, after a load's, and
// after a relock from the comma-separated entry with a loaded grid and a new
// sign-in.
TEST_F(TransferWindows, ThePriceListWindowIsAsHighAsItsLayoutEntryOnDisplay)
{
    if (!cc::test::onVirtualDisplay())
        return;
    cc::registry::EnsureRegionalSettings();
    gui::ImportPriceList window(services(), PriceListImport::Services{});
    window.load();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    {
        SCOPED_TRACE("opened");
        expectFirstEntrySize(window, u"ImportPriceList-locked"_qs);
    }
    signIn(&window);
    ASSERT_TRUE(waitUntil([&] { return control<QGroupBox>(&window, "Frame1")->isVisible(); }));
    auto *layouts = control<QComboBox>(&window, "Combo1");
    {
        SCOPED_TRACE("first entry");
        expectFirstEntrySize(window, u"ImportPriceList-first-entry"_qs);
    }
    layouts->setCurrentIndex(1);
    {
        SCOPED_TRACE("comma-separated");
        expectCommaSeparatedSize(window, u"ImportPriceList-comma-separated"_qs);
    }
    ASSERT_NO_FATAL_FAILURE(loadLines(&window, records(importFileCases()[0], 30)));
    {
        SCOPED_TRACE("loaded");
        expectCommaSeparatedSize(window, u"ImportPriceList-loaded"_qs);
    }
    layouts->setCurrentIndex(0);
    {
        SCOPED_TRACE("first entry again");
        expectFirstEntrySize(window, u"ImportPriceList-first-entry-again"_qs);
    }
    layouts->setCurrentIndex(1);
    ASSERT_NO_FATAL_FAILURE(relock(&window));
    EXPECT_EQ(layouts->currentIndex(), 0);
    {
        SCOPED_TRACE("relocked");
        expectFirstEntrySize(window, u"ImportPriceList-relocked"_qs);
    }
    ASSERT_NO_FATAL_FAILURE(signInAnew(&window));
    {
        SCOPED_TRACE("signed in anew");
        expectFirstEntrySize(window, u"ImportPriceList-signed-in-anew"_qs);
    }
}

// The secondary sub-route window's list is on its first entry while the
// window is locked and on the comma-separated one once the operator signed
// in: its height follows, and a grid loaded before a relock lies below the
// locked window with the grid frame.
TEST_F(TransferWindows, TheSubRouteWindowIsAsHighAsItsLayoutEntryOnDisplay)
{
    if (!cc::test::onVirtualDisplay())
        return;
    cc::registry::EnsureRegionalSettings();
    gui::ImportSecondarySubroute window(services(), SecondarySubRouteImport::Services{});
    window.load();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    {
        SCOPED_TRACE("opened");
        expectFirstEntrySize(window, u"ImportSecondarySubroute-locked"_qs);
    }
    signIn(&window);
    ASSERT_TRUE(waitUntil([&] { return control<QGroupBox>(&window, "Frame1")->isVisible(); }));
    {
        SCOPED_TRACE("signed in");
        expectCommaSeparatedSize(window, u"ImportSecondarySubroute-comma-separated"_qs);
    }
    ASSERT_NO_FATAL_FAILURE(loadLines(&window, records(importFileCases()[1], 30)));
    {
        SCOPED_TRACE("loaded");
        expectCommaSeparatedSize(window, u"ImportSecondarySubroute-loaded"_qs);
    }
    ASSERT_NO_FATAL_FAILURE(relock(&window));
    EXPECT_FALSE(control<QGroupBox>(&window, "Frame3")->isVisible());
    {
        SCOPED_TRACE("relocked");
        expectFirstEntrySize(window, u"ImportSecondarySubroute-relocked"_qs);
    }
    ASSERT_NO_FATAL_FAILURE(signInAnew(&window));
    EXPECT_TRUE(control<QTableWidget>(&window, "Flex1")->isVisible()) << "the grid kept through the relock";
    {
        SCOPED_TRACE("signed in anew");
        expectCommaSeparatedSize(window, u"ImportSecondarySubroute-signed-in-anew"_qs);
    }
}

TEST_F(TransferWindows, TheWindowPictureComesFromTheProgramFolder)
{
    QPixmap picture(8, 8);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(filePath(QStringLiteral("LsPic.G7i")), "PNG"));
    for (auto &[name, window] : transferWindows(services())) {
        SCOPED_TRACE(name);
        const auto *logo = control<QLabel>(window.get(), "Picture1");
        EXPECT_FALSE(logo->pixmap().isNull());
    }
}

TEST_F(TransferWindows, ADriveNotReadyOffersRetryAndCancelFallsBackToTheFirstDrive)
{
    // Every check fails until the fourth.
    QStringList checked;
    gui::FilesBrowser::setDriveCheck([&checked](const QString &drive) {
        checked << drive;
        return checked.size() > 3;
    });
    FilesBrowserPath() = filePath(QStringLiteral("may.csv"));
    gui::FilesBrowser picker;
    EXPECT_EQ(picker.folder(), QDir::rootPath());  // a start drive not ready: the first drive, no message
    EXPECT_TRUE(messageTexts().isEmpty());

    boxes->queueAnswer(cc::ui::Answer::Retry);
    boxes->queueAnswer(cc::ui::Answer::Cancel);
    const QString removable = QStringLiteral("/media/empty-drive");
    cc::test::awaitTask(picker.driveChanged(removable));
    gui::FilesBrowser::setDriveCheck({});
    EXPECT_EQ(messageTexts(), QStringList(2, QStringLiteral("Drive is not ready.")));
    EXPECT_EQ(checked.mid(1), (QStringList{removable, removable, QDir::rootPath()}));
    const cc::ui::MessageBoxRequest &box = boxes->messages().front().request;
    EXPECT_EQ(box.buttons, cc::ui::Buttons::RetryCancel);
    EXPECT_EQ(box.defaultAnswer, cc::ui::Answer::Cancel);
    EXPECT_EQ(box.icon, cc::ui::Icon::Information);
    EXPECT_EQ(box.title, QLatin1String("Trenmor(R) - Head Office"));
    EXPECT_EQ(control<QComboBox>(&picker, "Drive1")->currentText(), QDir::rootPath());
    EXPECT_EQ(picker.folder(), QDir::rootPath());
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

TEST_F(TransferWindows, AReceiverThatLetsGoOfItselfAsItTakesTheChoiceKeepsWhatItHolds)
{
    constexpr int caller = 9;
    const QString folderName = folder.path();
    QString received;
    gui::FilesBrowser::setReceiver(caller, [folderName, &received](const QString &path) {
        gui::FilesBrowser::setReceiver(caller, {});
        received = folderName + QLatin1Char('|') + path;
    });
    FilesBrowserPath() = folderName;
    FilesBrowserCaller() = caller;
    gui::FilesBrowser picker;
    picker.choose(QStringLiteral("may.csv"));
    EXPECT_EQ(received, folderName + QLatin1Char('|') + FilesBrowserPath());

    // Let go, it takes the next choice no more.
    received.clear();
    gui::FilesBrowser again;
    again.choose(QStringLiteral("may.csv"));
    EXPECT_EQ(received, QString());
}

} // namespace

} // namespace transfer_windows_test
