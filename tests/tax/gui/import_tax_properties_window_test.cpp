// The window ImportTaxProperties off screen, driven with clicks: the grid
// after Search, Verify and Accept on a real current database, and the three
// service listeners, closed while the window is open and listening again
// after its Close button or its title bar's close box; a verification's
// current cell shows beside the fixed columns; on a virtual X display, the
// grid's numbers from 1,000 up on one line.
#include "tax/TaxImportFixture.h"

#include "startup/ServiceComposition.h"
#include "startup/ServiceListeners.h"
#include "startup/TestPorts.h"
#include "support/ListenersUnderTest.h"
#include "support/gui/ImportGridChecks.h"
#include "support/gui/OnVirtualDisplay.h"
#include "platform/registry/RegionalSettings.h"
#include "platform/ui/gui/ImportGrid.h"
#include "tax/gui/ImportTaxProperties.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTcpSocket>
#include <QTest>

#include <cstdlib>

namespace import_tax_properties_window_test {

using namespace cc::tax;
using cc::ui::Answer;

namespace {

using cc::test::takesConnections;
using cc::test::waitUntil;

class ImportTaxPropertiesWindow : public test::TaxImportFixture {
protected:
    void SetUp() override
    {
        TaxImportFixture::SetUp();
        listeners = std::make_unique<cc::startup::ServiceListeners>(cc::startup::composeServices({}));
        const cc::startup::test::TestPorts picked = cc::startup::test::TestPorts::pick();
        cc::settings::Ports settings;
        settings.userId = picked.userId;
        settings.transaction = picked.transaction;
        settings.clientModule = picked.clientModule;
        ports = {picked.userId, picked.transaction, picked.clientModule};
        for (cc::net::Family kind : cc::startup::kListeningOrder)
            ASSERT_TRUE(listeners->listen(kind, settings));
    }

    void TearDown() override
    {
        delete window;
        listeners.reset();
        TaxImportFixture::TearDown();
    }

    void open()
    {
        TaxPropertiesImport::Services services;
        services.closeListeners = [this] { listeners->closeAllListeners(); };
        services.listenAgain = [this] { listeners->listenAllAgain(); };
        services.handOver = [this](QString record) -> QCoro::Task<bool> {
            handed << record;
            co_return true;
        };
        window = new gui::ImportTaxProperties(std::move(services));
        window->load();
        window->show();
    }

    template <class T>
    T *control(const char *name)
    {
        T *found = window->findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QStringList statusColumn()
    {
        auto *grid = control<QTableWidget>("Flex1");
        QStringList out;
        for (int r = 0; r + 1 < grid->rowCount(); ++r)
            out << grid->item(r, 1)->text();
        return out;
    }

    bool anyListens()
    {
        for (quint16 port : ports)
            if (takesConnections(port))
                return true;
        return false;
    }

    bool allListen()
    {
        for (quint16 port : ports)
            if (!takesConnections(port))
                return false;
        return true;
    }

    // A file of `count` records of customers the database does not hold,
    // named and searched: the grid shows them. Their sequence values run
    // from 1 to 420 and again (the file's rule); the grid numbers its rows.
    void searchRecords(int count)
    {
        QByteArray lines;
        for (int i = 1; i <= count; ++i)
            lines += QByteArray::number((i - 1) % 420 + 1) + " , X" + QByteArray::number(i)
                     + " , Name , a1 , a2 , ct , rg , cy , 11111\n";
        control<QLineEdit>("Text1")->setText(writeFile(lines));
        QTest::mouseClick(control<QPushButton>("Command4"), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return window->logic().fileLoaded(); }));
    }

    std::unique_ptr<cc::startup::ServiceListeners> listeners;
    QList<quint16> ports;
    gui::ImportTaxProperties *window = nullptr;
    QStringList handed;
};

} // namespace

TEST_F(ImportTaxPropertiesWindow, SearchVerifyAcceptThenCloseListensAgain)
{
    ASSERT_TRUE(allListen());
    open();
    EXPECT_FALSE(anyListens());
    EXPECT_FALSE(control<QPushButton>("Command2")->isEnabled());
    EXPECT_FALSE(control<QPushButton>("Command3")->isEnabled());

    control<QLineEdit>("Text1")->setText(writeFile(sampleFile()));
    QTest::mouseClick(control<QPushButton>("Command4"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return window->logic().fileLoaded(); }));
    auto *grid = control<QTableWidget>("Flex1");
    EXPECT_EQ(grid->rowCount(), 6); // five records and the empty row after them
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), u"Customer Code (Key 1)"_qs);
    EXPECT_EQ(grid->item(2, 3)->text().trimmed(), u"Sumber, Rejeki"_qs);
    EXPECT_EQ(statusColumn(), QStringList(5, u"Not Verified"_qs));
    EXPECT_TRUE(control<QPushButton>("Command2")->isEnabled());

    boxes->queueAnswer(Answer::OK);
    QTest::mouseClick(control<QPushButton>("Command2"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return window->logic().fileVerified(); }));
    EXPECT_EQ(statusColumn(), (QStringList{u"Code?"_qs, u"Exist"_qs, u"OK"_qs, u"OK"_qs, u"Code?"_qs}));
    EXPECT_TRUE(control<QPushButton>("Command3")->isEnabled());
    EXPECT_TRUE(grid->updatesEnabled()) << "the ended verification is painted at once";

    // Esc in the file-name box does not close the window.
    QTest::keyClick(control<QLineEdit>("Text1"), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());

    boxes->queueAnswer(Answer::OK);
    QTest::mouseClick(control<QPushButton>("Command3"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !window->logic().fileVerified() && !window->logic().running(); }));
    EXPECT_EQ(statusColumn(), (QStringList{u"Code?"_qs, u"Exist"_qs, u"Saved"_qs, u"Saved"_qs, u"Code?"_qs}));
    EXPECT_TRUE(waitUntil([&] { return grid->updatesEnabled(); })) << "the ended acceptance is painted";
    ASSERT_EQ(handed.size(), 2);
    EXPECT_EQ(handed[1].left(20), u"C003"_qs.leftJustified(20));
    EXPECT_EQ(handed[1].mid(20, 50), u"Blank Before"_qs.leftJustified(50));
    EXPECT_FALSE(anyListens());

    QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(allListen());
}

TEST_F(ImportTaxPropertiesWindow, TheCloseBoxMakesTheListenersListenAgain)
{
    open();
    EXPECT_FALSE(anyListens());
    window->close();
    EXPECT_TRUE(allListen());
}

TEST_F(ImportTaxPropertiesWindow, ConnectionsAcceptedBeforeTheWindowStayOpen)
{
    QTcpSocket earlier;
    earlier.connectToHost(QStringLiteral("127.0.0.1"), ports[1]);
    ASSERT_TRUE(earlier.waitForConnected(1000));
    QTest::qWait(50);
    open();
    EXPECT_FALSE(anyListens());
    QTest::qWait(50);
    EXPECT_EQ(earlier.state(), QAbstractSocket::ConnectedState);
    window->close();
}

TEST_F(ImportTaxPropertiesWindow, ThePictureComesFromTheProgramFolder)
{
    QPixmap picture(8, 8);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QDir(folder.path()).filePath(QStringLiteral("LsPic.G7i")), "PNG"));
    open();
    EXPECT_FALSE(control<QLabel>("Picture1")->pixmap().isNull());
    window->close();
}

TEST_F(ImportTaxPropertiesWindow, TheLoadedGridShowsReadableRowsAndThePanelsTheirValuesWhole)
{
    open();
    cc::test::expectWholeWithWidestValues(window, {{"SSPanel3_1", u"99999"_qs}, {"SSPanel3_3", u"99999 of 99999"_qs}});
    control<QLineEdit>("Text1")->setText(writeFile(sampleFile()));
    QTest::mouseClick(control<QPushButton>("Command4"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return window->logic().fileLoaded(); }));
    EXPECT_GE(cc::test::rowsInView(control<QTableWidget>("Flex1")), cc::ui::gui::kReadableRows);
    cc::test::expectWholeWithWidestValues(window, {{"SSPanel3_1", u"1"_qs}, {"SSPanel3_3", u"99999 of 99999"_qs}});
    EXPECT_TRUE(cc::test::savePicture(*window, u"ImportTaxProperties"_qs));
    window->close();
}

TEST_F(ImportTaxPropertiesWindow, TheGridShowsWholeHeadersAndKeepsSeqAndVerified)
{
    open();
    control<QLineEdit>("Text1")->setText(writeFile(sampleFile()));
    QTest::mouseClick(control<QPushButton>("Command4"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return window->logic().fileLoaded(); }));
    window->resize(400, window->height());
    QApplication::processEvents();
    cc::test::expectFixedColumns(control<QTableWidget>("Flex1"), 2);
    cc::test::expectWholeHeaders(control<QTableWidget>("Flex1"), 1);
    window->close();
}

TEST_F(ImportTaxPropertiesWindow, TheFixedColumnsShowTheRowsOfTheGridAtEveryScrollPosition)
{
    open();
    ASSERT_NO_FATAL_FAILURE(searchRecords(30));
    auto *grid = control<QTableWidget>("Flex1");
    cc::test::expectFixedRowsFollowTheGrid(grid);
    // Half a row higher: the last row in view shows in part.
    window->resize(window->width(), window->height() + grid->verticalHeader()->defaultSectionSize() / 2);
    cc::test::expectFixedRowsFollowTheGrid(grid);
    window->close();
}

TEST_F(ImportTaxPropertiesWindow, AVerificationOfAGridScrolledRightShowsTheCodeColumnBesideTheFixedOnes)
{
    open();
    ASSERT_NO_FATAL_FAILURE(searchRecords(30));
    auto *grid = control<QTableWidget>("Flex1");
    QScrollBar *sideways = grid->horizontalScrollBar();
    ASSERT_GT(sideways->maximum(), 0);
    sideways->setValue(sideways->maximum());
    boxes->queueAnswer(Answer::OK);
    QTest::mouseClick(control<QPushButton>("Command2"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return window->logic().fileVerified() && !window->logic().running(); }));
    QApplication::processEvents();
    const int fixedWidth = grid->findChild<QTableView *>(QStringLiteral("FixedColumns"))->width();
    EXPECT_GE(grid->columnViewportPosition(2), fixedWidth);
    EXPECT_GE(grid->horizontalHeader()->sectionViewportPosition(2), fixedWidth);
    window->close();
}

TEST_F(ImportTaxPropertiesWindow, AfterAVerificationTheStatusRowShowsNothingButItsOwnControls)
{
    open();
    ASSERT_NO_FATAL_FAILURE(searchRecords(30));
    QTest::qWait(50);  // the grid is painted before the operator presses Verify
    boxes->queueAnswer(Answer::OK);
    QTest::mouseClick(control<QPushButton>("Command2"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return window->logic().fileVerified() && !window->logic().running(); }));
    QTest::qWait(100);  // the paintings due
    // The row as the screen shows it (the window's backing store) is the row
    // as the window paints it anew: nothing of the Esc strip, shown below the
    // row while the verification ran, stays between its panels.
    QRect row;
    for (const char *name : {"SSPanel3_0", "SSPanel3_1", "SSPanel3_2", "SSPanel3_3", "ProgressBar1"})
        row |= control<QWidget>(name)->geometry();
    const QImage shown = window->screen()
                             ->grabWindow(window->winId(), row.x(), row.y(), row.width(), row.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QImage painted = window->grab(row).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), painted.size());
    // The two paintings of the progress bar's gradient may differ by a shade.
    const auto sameColour = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) <= 6;
    };
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            differing += !sameColour(shown.pixel(x, y), painted.pixel(x, y));
    EXPECT_EQ(differing, 0) << "pixels of the status row that show something else";
    window->close();
}

TEST_F(ImportTaxPropertiesWindow, WithoutAGridTheWindowIsNoHigherThanItsControls)
{
    open();
    QApplication::processEvents();
    // No room is left over to spread as empty bands between the controls.
    EXPECT_LE(window->height(), window->sizeHint().height()) << "opened";
    ASSERT_NO_FATAL_FAILURE(searchRecords(1));
    control<QLineEdit>("Text1")->setText(u"another.csv"_qs); // the grid goes
    QApplication::processEvents();
    EXPECT_FALSE(control<QTableWidget>("Flex1")->isVisible());
    EXPECT_LE(window->height(), window->sizeHint().height()) << "grid gone";
    window->close();
}

// A file of 1,200 records: row 1,039's number, "1.039" with the regional
// thousands point, shows whole on one line as the X server draws the grid.
TEST_F(ImportTaxPropertiesWindow, NumbersFromOneThousandUpShowOnOneLineOnDisplay)
{
    if (!cc::test::onVirtualDisplay())
        return;
    cc::registry::EnsureRegionalSettings();
    open();
    ASSERT_NO_FATAL_FAILURE(searchRecords(1200));
    cc::test::expectNumberOnOneLine(control<QTableWidget>("Flex1"), 1038, u"1.039"_qs);
    window->close();
}

} // namespace import_tax_properties_window_test
