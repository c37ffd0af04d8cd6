// The window DataImportFacility off screen, driven with clicks on a real
// current database: the column boxes' chain, Search, Verify and Accept into
// the grid, "Flex1.Col" written on a grid click, and the three service
// listeners, which refuse new connections while the window is open (an
// earlier connection is still answered) and take them again after Close and
// after the close box; the grid's captions, which wrap, keep their bracketed
// parts on one line; on a virtual X display, its numbers from 1,000 up on one
// line.
#include "transfer/CustomerImportFixture.h"

#include "platform/registry/RegionalSettings.h"
#include "platform/settings/Settings.h"
#include "support/ListenersUnderTest.h"
#include "support/gui/ImportGridChecks.h"
#include "support/gui/OnVirtualDisplay.h"
#include "platform/ui/gui/ImportGrid.h"
#include "transfer/gui/DataImportFacility.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTableWidget>
#include <QTcpSocket>
#include <QTest>
#include <QTextLayout>

#include <map>

namespace data_import_facility_window_test {

using namespace cc::transfer;
using namespace cc::transfer::test;
using cc::test::waitUntil;
using cc::ui::Answer;

namespace {

// The captions a header hands its style to draw, each with the room it is
// drawn in, while the object lives.
class DrawnCaptions : public QProxyStyle {
public:
    explicit DrawnCaptions(QHeaderView *header) : QProxyStyle(QApplication::style()->name()), header_(header)
    {
        header_->setStyle(this);
    }
    ~DrawnCaptions() override { header_->setStyle(nullptr); }
    DrawnCaptions(const DrawnCaptions &) = delete;
    DrawnCaptions &operator=(const DrawnCaptions &) = delete;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (const auto *label = qstyleoption_cast<const QStyleOptionHeader *>(option); label && element == CE_HeaderLabel)
            drawn[label->section] = {label->text, label->rect.width()};
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    struct Caption {
        QString text;
        int width = 0;
    };
    mutable std::map<int, Caption> drawn;

private:
    QHeaderView *header_;
};

// The caption's lines as word wrap breaks it in that width: the text of each.
QStringList wrappedLines(const QString &text, const QFont &font, int width)
{
    QTextLayout layout(text, font);
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(wrap);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

class DataImportFacilityWindow : public CustomerImportFixture {
protected:
    void SetUp() override
    {
        CustomerImportFixture::SetUp();
        ASSERT_TRUE(ports.start());
    }

    void TearDown() override
    {
        delete window;
        ports.listeners.reset();
        CustomerImportFixture::TearDown();
    }

    void open()
    {
        CustomerDataImport::Services s = services();
        s.closeListeners = [this] { ports.listeners->closeAllListeners(); };
        s.listenAgain = [this] { ports.listeners->listenAllAgain(); };
        window = new gui::DataImportFacility(std::move(s));
        window->load();
        window->show();
    }

    template <class T>
    T *control(const QString &name)
    {
        T *found = window->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << qPrintable(name);
        return found;
    }

    QStringList statusColumn()
    {
        auto *grid = control<QTableWidget>(u"Flex1"_qs);
        QStringList out;
        for (int r = 0; r + 1 < grid->rowCount(); ++r)
            out << grid->item(r, 1)->text();
        return out;
    }

    // The key columns alone (box 4 unchecked: five values a record), the
    // file named and searched: the grid shows the records.
    void searchKeys(const QByteArray &lines, const QString &name = u"keys.csv"_qs)
    {
        if (control<QCheckBox>(u"Check1_4"_qs)->isChecked())
            control<QCheckBox>(u"Check1_4"_qs)->click();
        const QString path = filePath(name);
        writeFile(path, lines);
        control<QLineEdit>(u"Text1_29"_qs)->setText(path);
        QTest::mouseClick(control<QPushButton>(u"Command4"_qs), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return window->logic().fileLoaded(); }));
    }

    void verifyAll()
    {
        boxes->queueAnswer(Answer::OK);
        QTest::mouseClick(control<QPushButton>(u"Command2"_qs), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return window->logic().fileVerified() && !window->logic().running(); }));
    }

    cc::test::ListenersUnderTest ports;
    gui::DataImportFacility *window = nullptr;
};

} // namespace

TEST_F(DataImportFacilityWindow, PortsRefuseNewConnectionsWhileOpenAndEarlierOnesAreStillAnswered)
{
    const std::function<void(gui::DataImportFacility *)> ways[] = {
        [](gui::DataImportFacility *w) { QTest::mouseClick(w->findChild<QPushButton *>(u"Command1"_qs), Qt::LeftButton); },
        [](gui::DataImportFacility *w) { w->close(); }, // the close box
    };
    for (const auto &closeIt : ways) {
        ASSERT_TRUE(ports.allListen());
        QTcpSocket earlier;
        earlier.connectToHost(QStringLiteral("127.0.0.1"), ports.ports[2]);
        ASSERT_TRUE(earlier.waitForConnected(1000));
        QTest::qWait(50);

        open();
        EXPECT_EQ(window->windowTitle(), u"Import Facility for Customer's Data"_qs);
        EXPECT_FALSE(ports.anyListens());
        // A request of a foreign version on the earlier connection is answered.
        const QByteArray body = QByteArray(20, 'X') + QByteArray(20, ' ') + "@@Hello@@";
        earlier.write((" " + QByteArray::number(body.size())).leftJustified(10, ' ') + body);
        ASSERT_TRUE(waitUntil([&] { return earlier.bytesAvailable() > 0; }));
        EXPECT_TRUE(earlier.readAll().contains("Wrong Version !"));

        closeIt(window);
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(ports.allListen());
        delete window;
        window = nullptr;
    }
}

// The texts a label showed each time it was painted.
class PaintedTexts : public QObject {
public:
    explicit PaintedTexts(QLabel *label) { label->installEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            texts << static_cast<QLabel *>(watched)->text();
        return false;
    }
};

TEST_F(DataImportFacilityWindow, TheRunningCountIsPaintedWhileTheFileIsRead)
{
    open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    control<QCheckBox>(u"Check1_5"_qs)->click(); // records of six fields
    const QString path = filePath(u"count.csv"_qs);
    writeFile(path, line(1, {u"SR1"_qs, u"S1"_qs, u"RT"_qs, u"W01"_qs, u"Window One"_qs}) + "\r\n" +
                        line(2, {u"SR1"_qs, u"S1"_qs, u"RT"_qs, u"W02"_qs, u"Window Two"_qs}));
    control<QLineEdit>(u"Text1_29"_qs)->setText(path);
    PaintedTexts painted(control<QLabel>(u"SSPanel4_3"_qs));
    QTest::mouseClick(control<QPushButton>(u"Command4"_qs), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return window->logic().fileLoaded(); }));
    ASSERT_TRUE(waitUntil([&] { return !painted.texts.isEmpty() && painted.texts.last() == u"3"_qs; }))
        << qPrintable(painted.texts.join(u','));
    // The first record begun shows 0 while the reading goes on (it gives the
    // event loop no turn); the blank line began a record too.
    EXPECT_EQ(painted.texts.first(), u"0"_qs) << qPrintable(painted.texts.join(u','));
}

TEST_F(DataImportFacilityWindow, TheLoadedGridShowsReadableRowsAndThePanelsTheirValuesWhole)
{
    open();
    // Empty, the value panels beside the captions are no slivers: they hold
    // the room of the widest count.
    cc::test::expectWholeWithWidestValues(window,
                                          {{"SSPanel4_1", u"99999"_qs},
                                           {"SSPanel4_3", u"99999"_qs},
                                           {"SSPanel4_5", u"99999"_qs}});

    control<QCheckBox>(u"Check1_5"_qs)->click(); // records of six fields
    const QString path = filePath(u"rows.csv"_qs);
    writeFile(path, line(1, {u"SR1"_qs, u"S1"_qs, u"RT"_qs, u"W01"_qs, u"Window One"_qs}));
    control<QLineEdit>(u"Text1_29"_qs)->setText(path);
    QTest::mouseClick(control<QPushButton>(u"Command4"_qs), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return window->logic().fileLoaded(); }));
    auto *grid = control<QTableWidget>(u"Flex1"_qs);
    // The column widths stay as drawn.
    EXPECT_EQ(grid->columnWidth(2), 1680 / 15);
    EXPECT_EQ(grid->columnWidth(6), 2865 / 15);
    EXPECT_GE(cc::test::rowsInView(grid), cc::ui::gui::kReadableRows);
    cc::test::expectWholeWithWidestValues(window,
                                          {{"SSPanel4_1", u"1"_qs},
                                           {"SSPanel4_3", u"99999"_qs},
                                           {"SSPanel4_5", u"8998"_qs}});
    EXPECT_TRUE(cc::test::savePicture(*window, u"DataImportFacility"_qs));
}

TEST_F(DataImportFacilityWindow, CaptionsBreakOutsideTheirBrackets)
{
    open();
    ASSERT_NO_FATAL_FAILURE(searchKeys(line(1, {u"SR1"_qs, u"S1"_qs, u"RT"_qs, u"W01"_qs})));
    auto *grid = control<QTableWidget>(u"Flex1"_qs);
    QHeaderView *header = grid->horizontalHeader();
    const DrawnCaptions captions(header);
    // Every caption drawn once, the grid scrolled across.
    QScrollBar *sideways = grid->horizontalScrollBar();
    for (int position = sideways->minimum(); position <= sideways->maximum(); ++position) {
        sideways->setValue(position);
        header->grab();
    }
    sideways->setValue(0);
    ASSERT_EQ(int(captions.drawn.size()), grid->columnCount());
    int wrapped = 0;
    for (const auto &[column, caption] : captions.drawn) {
        const QStringList lines = wrappedLines(caption.text, header->font(), caption.width);
        wrapped += lines.size() > 1;
        int depth = 0;
        for (const QString &shown : lines) {
            depth += int(shown.count(u'(')) - int(shown.count(u')'));
            EXPECT_EQ(depth, 0) << "column " << column << " breaks inside its brackets after \""
                                << qPrintable(shown) << "\"";
        }
    }
    EXPECT_GT(wrapped, 0); // the captions wider than their columns do wrap
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), u"SubRoute (Key 1)"_qs);
    EXPECT_EQ(grid->horizontalHeaderItem(4)->text(), u"Outlet Type (Key 3)"_qs);
}

TEST_F(DataImportFacilityWindow, BoxesSearchVerifyAcceptAndColumnWidths)
{
    open();
    EXPECT_FALSE(control<QCheckBox>(u"Check1_0"_qs)->isEnabled());
    EXPECT_TRUE(control<QCheckBox>(u"Check1_28"_qs)->isChecked());
    control<QCheckBox>(u"Check1_5"_qs)->click();
    for (int b = 5; b < 29; ++b)
        EXPECT_FALSE(control<QCheckBox>(QStringLiteral("Check1_%1").arg(b))->isChecked()) << b;
    EXPECT_TRUE(control<QCheckBox>(u"Check1_4"_qs)->isChecked());
    EXPECT_FALSE(control<QPushButton>(u"Command2"_qs)->isEnabled());
    EXPECT_FALSE(control<QPushButton>(u"Command3"_qs)->isEnabled());

    QByteArray text = line(1, {u"SR1$d$DIV1"_qs, u"S1"_qs, u"RT"_qs, u"W01"_qs, u"Window One"_qs});
    text += line(2, {u"SRX"_qs, u"S1"_qs, u"RT"_qs, u"W02"_qs, u"Window Two"_qs});
    text += line(3, {u"SR2"_qs, u"S1"_qs, u"RT"_qs, u"G1"_qs, u"Again"_qs});
    const QString path = filePath(u"window.csv"_qs);
    writeFile(path, text);
    control<QLineEdit>(u"Text1_29"_qs)->setText(path);
    QTest::mouseClick(control<QPushButton>(u"Command4"_qs), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return window->logic().fileLoaded(); }));
    auto *grid = control<QTableWidget>(u"Flex1"_qs);
    EXPECT_EQ(grid->columnCount(), 32);
    EXPECT_EQ(grid->rowCount(), 4); // three records and the empty row after them
    EXPECT_EQ(grid->horizontalHeaderItem(5)->text(), u"Cust-Code"_qs);
    EXPECT_EQ(grid->item(0, 2)->text(), u"SR1$d$DIV1"_qs);
    EXPECT_EQ(grid->item(0, 6)->text(), u"Window One"_qs);
    EXPECT_TRUE(grid->item(0, 7)->text().isEmpty());
    EXPECT_EQ(statusColumn(), QStringList(3, u"Not Verified"_qs));
    // Search, verification and acceptance each end with row 1 highlighted
    // from column 2 to column 30.
    const auto highlighted = [grid] {
        const QList<QTableWidgetSelectionRange> ranges = grid->selectedRanges();
        return ranges.size() == 1 && ranges[0].topRow() == 0 && ranges[0].bottomRow() == 0 &&
               ranges[0].leftColumn() == 2 && ranges[0].rightColumn() == 30;
    };
    EXPECT_TRUE(highlighted());
    cc::test::expectFixedColumns(grid, 2);

    boxes->queueAnswer(Answer::OK);
    QTest::mouseClick(control<QPushButton>(u"Command2"_qs), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return window->logic().fileVerified(); }));
    EXPECT_EQ(statusColumn(), (QStringList{u"OK"_qs, u"SubRoute?"_qs, u"Exist"_qs}));
    EXPECT_TRUE(highlighted());
    EXPECT_TRUE(control<QPushButton>(u"Command3"_qs)->isEnabled());

    // Esc in the file-name box does not close the window.
    QTest::keyClick(control<QLineEdit>(u"Text1_29"_qs), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    boxes->queueAnswer(Answer::OK);  // accept
    boxes->queueAnswer(Answer::No);  // do not stop for the Esc
    QTest::mouseClick(control<QPushButton>(u"Command3"_qs), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !window->logic().fileVerified() && !window->logic().running(); }));
    EXPECT_EQ(statusColumn(), (QStringList{u"Saved"_qs, u"SubRoute?"_qs, u"Exist"_qs}));
    EXPECT_TRUE(highlighted());
    EXPECT_TRUE(control<QPushButton>(u"Command4"_qs)->isEnabled());
    EXPECT_FALSE(control<QPushButton>(u"Command3"_qs)->isEnabled());
    EXPECT_EQ(column(table(cc::schema::customerLayout()), "Code"),
              (QStringList{u"E1"_qs, u"G1"_qs, u"H1"_qs, u"W01"_qs}));

    const QString widths = QDir(cc::settings::Settings::programFolder()).filePath(u"Flex1.Col"_qs);
    QFile::remove(widths);
    grid->setColumnWidth(3, 2400 / 15);
    const QRect place = grid->visualItemRect(grid->item(0, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, place.center());
    QFile file(widths);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_TRUE(written.startsWith(".ColWidth(0) = 960\r\n"));
    EXPECT_TRUE(written.contains(".ColWidth(2) = 1680\r\n"));
    EXPECT_TRUE(written.contains(".ColWidth(3) = 2400\r\n"));
    EXPECT_EQ(written.count('\n'), 32);
}

// Alt+A while "&Accept Result" is disabled (before a verification, or while
// one runs) types nothing into the file name, so the loaded file stays; once
// the file is verified Alt+A asks the acceptance's question.
TEST_F(DataImportFacilityWindow, AltAAsksToAcceptAndNeverTypesIntoTheFileName)
{
    open();
    ASSERT_NO_FATAL_FAILURE(searchKeys(line(1, {u"SR1"_qs, u"S1"_qs, u"RT"_qs, u"N1"_qs})));
    auto *fileName = control<QLineEdit>(u"Text1_29"_qs);
    const QString name = fileName->text();
    fileName->setFocus();
    QTest::keyClick(fileName, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(fileName->text(), name);
    EXPECT_TRUE(window->logic().fileLoaded());

    ASSERT_NO_FATAL_FAILURE(verifyAll());
    boxes->clear();
    boxes->queueAnswer(Answer::Cancel);
    QTest::keyClick(fileName, Qt::Key_A, Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return !boxes->messages().isEmpty(); }));
    EXPECT_EQ(boxes->messages().first().request.text, QLatin1String(customertext::kAcceptQuestion));
    EXPECT_EQ(fileName->text(), name);
}

TEST_F(DataImportFacilityWindow, TheFixedColumnsShowTheRowsOfTheGridAtEveryScrollPosition)
{
    open();
    QByteArray lines;
    for (int i = 1; i <= 30; ++i)
        lines += line(i, {u"SR1"_qs, u"S1"_qs, u"RT"_qs, QStringLiteral("N%1").arg(i)});
    ASSERT_NO_FATAL_FAILURE(searchKeys(lines));
    auto *grid = control<QTableWidget>(u"Flex1"_qs);
    cc::test::expectFixedRowsFollowTheGrid(grid);
    // Half a row higher: the last row in view shows in part.
    window->resize(window->width(), window->height() + grid->verticalHeader()->defaultSectionSize() / 2);
    cc::test::expectFixedRowsFollowTheGrid(grid);
}

TEST_F(DataImportFacilityWindow, EveryStatusOfAVerificationShowsWholeInItsColumn)
{
    struct Case {
        QStringList keys; // sub-route, salesman, outlet type, customer code
        QString status;
    };
    const Case cases[] = {
        {{u"SRX"_qs, u"S1"_qs, u"RT"_qs, u"N01"_qs}, u"SubRoute?"_qs},
        {{u"SR1$d$DIV9"_qs, u"S1"_qs, u"RT"_qs, u"N02"_qs}, u"Division?"_qs},
        {{u"SR1"_qs, u"S9"_qs, u"RT"_qs, u"N03"_qs}, u"Salesman?"_qs},
        {{u"SR1"_qs, u"S1"_qs, u"XX"_qs, u"N04"_qs}, u"Type ?"_qs},
        {{u"SR1"_qs, u"S1"_qs, u"RT$5"_qs, u"N05"_qs}, u"PriceSet ?"_qs},
        {{u"SR1"_qs, u"S1"_qs, u"RT"_qs, u"N-6"_qs}, u"Code?"_qs},
        {{u"SR1"_qs, u"S1"_qs, u"RT"_qs, u"ABCDEFGHIJKLM"_qs}, u"Code Length?"_qs},
        {{u"SR1"_qs, u"S1"_qs, u"RT"_qs, u"N08"_qs}, u"OK"_qs},
        {{u"SR1"_qs, u"S1"_qs, u"RT"_qs, u"G1"_qs}, u"Exist"_qs},
        {{u"SR1$d$DIV2"_qs, u"S1"_qs, u"RT"_qs, u"G1"_qs}, u"OK1"_qs},
        {{u"SR1"_qs, u"S1"_qs, u"RT"_qs, u"H1"_qs}, u"OK2"_qs},
    };
    open();
    QByteArray lines;
    for (const Case &c : cases)
        lines += line(int(&c - cases) + 1, c.keys);
    ASSERT_NO_FATAL_FAILURE(searchKeys(lines));
    auto *grid = control<QTableWidget>(u"Flex1"_qs);
    QStringList shown{u"Not Verified"_qs};
    ASSERT_NO_FATAL_FAILURE(verifyAll());
    shown << statusColumn();
    const QFontMetrics metrics(grid->font());
    constexpr int kMargins = 8;
    for (int r = 0; r < int(std::size(cases)); ++r)
        EXPECT_EQ(shown.value(r + 1), cases[r].status) << cases[r].keys.join(u',').toStdString();
    for (const QString &status : shown)
        EXPECT_GE(grid->columnWidth(1), metrics.horizontalAdvance(status) + kMargins) << status.toStdString();
}

TEST_F(DataImportFacilityWindow, ANewSearchShowsNoSequenceOfTheFileBefore)
{
    open();
    const QByteArray three = line(1, {u"SR1"_qs, u"S1"_qs, u"RT"_qs, u"N1"_qs})
                             + line(2, {u"SR1"_qs, u"S1"_qs, u"RT"_qs, u"N2"_qs})
                             + line(3, {u"SR1"_qs, u"S1"_qs, u"RT"_qs, u"N3"_qs});
    ASSERT_NO_FATAL_FAILURE(searchKeys(three, u"three.csv"_qs));
    ASSERT_NO_FATAL_FAILURE(verifyAll());
    auto *start = control<QLabel>(u"SSPanel4_1"_qs);
    auto *ending = control<QLabel>(u"SSPanel4_5"_qs);
    EXPECT_EQ(start->text(), u"1"_qs);
    EXPECT_EQ(ending->text(), u"3"_qs);

    ASSERT_NO_FATAL_FAILURE(searchKeys(line(1, {u"SR1"_qs, u"S1"_qs, u"RT"_qs, u"N4"_qs}), u"one.csv"_qs));
    EXPECT_EQ(start->text(), QString());
    EXPECT_EQ(ending->text(), QString());
    ASSERT_NO_FATAL_FAILURE(verifyAll());
    EXPECT_EQ(ending->text(), u"1"_qs);
}

TEST_F(DataImportFacilityWindow, WithoutAGridTheWindowIsNoHigherThanItsControls)
{
    open();
    QApplication::processEvents();
    // No room is left over to spread as empty bands between the controls.
    EXPECT_LE(window->height(), window->sizeHint().height()) << "opened";
    ASSERT_NO_FATAL_FAILURE(searchKeys(line(1, {u"SR1"_qs, u"S1"_qs, u"RT"_qs, u"N1"_qs})));
    EXPECT_TRUE(control<QTableWidget>(u"Flex1"_qs)->isVisible());
    control<QLineEdit>(u"Text1_29"_qs)->setText(u"another.csv"_qs); // the grid goes
    QApplication::processEvents();
    EXPECT_FALSE(control<QTableWidget>(u"Flex1"_qs)->isVisible());
    EXPECT_LE(window->height(), window->sizeHint().height()) << "grid gone";
}

// A file of 1,200 records: row 1,039's number, "1.039" with the regional
// thousands point, shows whole on one line as the X server draws the grid.
TEST_F(DataImportFacilityWindow, NumbersFromOneThousandUpShowOnOneLineOnDisplay)
{
    if (!cc::test::onVirtualDisplay())
        return;
    cc::registry::EnsureRegionalSettings();
    open();
    QByteArray lines;
    for (int r = 1; r <= 1200; ++r)
        lines += line(r, {u"SR1"_qs, u"S1"_qs, u"RT"_qs, QStringLiteral("N%1").arg(r)});
    ASSERT_NO_FATAL_FAILURE(searchKeys(lines));
    cc::test::expectNumberOnOneLine(control<QTableWidget>(u"Flex1"_qs), 1038, u"1.039"_qs);
}

} // namespace data_import_facility_window_test
