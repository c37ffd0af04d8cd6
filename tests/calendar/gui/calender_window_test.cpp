// The calendar window driven off screen: ranges chosen and double-clicked
// into the week grid with the messages of their refusals, the closing-week
// buttons and the save's checks, a valid save with its follow-up, the link
// tests of the module map and of the info-center against loopback peers, the
// work-station frame, Exit (and what it keeps), the closing-week buttons
// beside their rows, and a picture of the window.
#include "calendar/CalendarEditorFixture.h"
#include "calendar/LinkTestPeer.h"

#include "calendar/editing/CalendarSave.h"
#include "calendar/year/CalendarTables.h"
#include "calendar/editing/CalendarWindowTexts.h"
#include "calendar/gui/CalenderWindow.h"
#include "calendar/gui/RangeCalendar.h"
#include "calendar/year/WeekGrid.h"
#include "db/ComputerSetup.h"
#include "calendar/link/LinkPorts.h"

#include "platform/settings/Settings.h"
#include "support/AwaitTask.h"
#include "support/gui/WholeTexts.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace calender_window_test {

using namespace cc::calendar;
using namespace cc::calendar::testing;
using cc::calendar::gui::CalenderWindow;
using Answer = LinkTestPeer::Answer;
namespace text = cc::calendar::windowtext;

namespace {

// The cases drive a real window off screen: they find widgets by object name, send them mouse and
// key events, and read the outcome from labels, grid cells, recorded message boxes and database
// tables. SetUp prepares the shared settings and calendar state, a case calls open(), and helpers
// such as assign(), click() and typeInto() then act on the window it made. Answers to questions
// are queued before the click that asks them. Work that ends later is awaited with waitUntil(),
// which keeps the event loop turning. TearDown destroys the window first and then resets the
// callback, the save state and the ports, which outlive a case.
const QDate kToday(2029, 1, 1);  // a Monday, in week 1

// Polls while QTest::qWait runs the event loop, so sockets, timers and posted calls can make
// progress. The condition is asked once more after the loop, so one that comes true just at the
// limit still counts. It is therefore called repeatedly and must be harmless to repeat.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QTest::qWait(10);
    return done();
}

class CalenderWindowTest : public CalendarEditorTest {
protected:
    void SetUp() override
    {
        CalendarEditorTest::SetUp();
        // A silent peer's test ends by this limit alone, so 300 ms keeps it far below the 5000 ms
        // that waitUntil() allows.
        cc::settings::Settings::setValue(QStringLiteral("LinkTest/ModuleTimeoutMs"), 300);
        cc::settings::Settings::setValue(QStringLiteral("LinkTest/InfoCenterTimeoutMs"), 300);
        addSetupRow();
        cc::db::computerSetup().ModuleOfInfoCenter = 1;  // as the start-up reads it
        workOn(kToday);
        calendarState().workingDate = kToday;
        // The callback captures this fixture, so TearDown has to replace it before the object
        // goes. The count lets a case see that the follow-up of a save ran exactly once.
        setAfterCalendarSave([this] { ++logIns; });
    }

    // Undoes SetUp in reverse: the window goes while the state it works on is still there, and the
    // base fixture is torn down last.
    void TearDown() override
    {
        window.reset();
        setAfterCalendarSave({});
        setCalenderSaved(CalenderSaved::Open);
        // Cases store loopback ports under this key. The port table is filled again after the
        // removal, so that it does not carry them into the next case.
        cc::settings::Settings::remove(QStringLiteral("Ports"));
        cc::calendar::FillLinkPortTable();
        CalendarEditorTest::TearDown();
    }

    // Loading is awaited before the window is shown, and the zero wait lets pending layout and
    // paint events run so that clicks find settled positions. On a second call the new window is
    // built before the assignment destroys the old one, and references to the old one end there.
    CalenderWindow &open()
    {
        window = std::make_unique<CalenderWindow>();
        cc::test::awaitTask(window->load());
        window->show();
        QTest::qWait(0);
        return *window;
    }

    // Needs an open window. A name that matches no widget of type T is reported as a failure with
    // that name, and the result is then null.
    template <class T>
    T *child(const QString &name) const
    {
        T *found = window->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // A range chosen in the month calendar and double-clicked into a grid row.
    void assign(const QDate &start, int days, int gridRow = 1)
    {
        // Both ends belong to the range: seven days from 1 January give 1 January plus 6, which is
        // 7 January.
        window->chooseRange(start, start.addDays(days - 1));
        auto *grid = child<QTableWidget>(QStringLiteral("Flex1"));
        // visualRect() answers in the coordinates of the viewport, so the mouse events go to the
        // viewport and not to the table itself. Row 1 is the first week.
        const QRect cell = grid->visualRect(grid->model()->index(gridRow, 1));
        // A double-click follows the press of its first click.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    void click(const QString &name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }

    // A cell without an item reads as empty text, so a row that was never filled and one that was
    // cleared compare alike.
    QString cell(int row, int column) const
    {
        const QTableWidgetItem *item = child<QTableWidget>(QStringLiteral("Flex1"))->item(row, column);
        return item ? item->text() : QString();
    }

    // The list is not emptied between steps, so this text may stem from an earlier one. Where it
    // matters that a new box came up, compare the number of messages too.
    QString lastMessage() const { return boxes->messages().isEmpty() ? QString() : boxes->messages().last().request.text; }

    // Real key events run whatever the box does with each character. They are sent straight to the
    // widget and do not move the focus, so a case that depends on leaving a box must set the focus
    // itself.
    void typeInto(const QString &box, const QString &typed)
    {
        auto *edit = child<QLineEdit>(box);
        edit->clear();
        QTest::keyClicks(edit, typed);
    }

    std::unique_ptr<CalenderWindow> window;
    int logIns = 0;
};

} // namespace

TEST_F(CalenderWindowTest, RefusedRangesShowTheirMessages)
{
    open();
    // 5 March 2029 is a Monday after today, so the length, 5 to 10 March, is what is wrong with
    // this range.
    assign(QDate(2029, 3, 5), 6);  // six days in March
    ASSERT_EQ(lastMessage(), QLatin1String(text::kSevenDays));
    EXPECT_EQ(boxes->messages().last().request.title, QLatin1String(text::kErrorTitle));

    // 31 December to 6 January is a full seven days, so it passes the check on length and fails on
    // its start.
    assign(kToday.addDays(-1), 7);  // from yesterday
    EXPECT_EQ(lastMessage(), QLatin1String(text::kStartBeforeToday));

    assign(kToday, 7);
    EXPECT_EQ(cell(1, 1), QLatin1String("01 Jan 2029"));
    EXPECT_EQ(cell(1, 2), QLatin1String("07 Jan 2029"));
    EXPECT_EQ(child<QPushButton>(QStringLiteral("SSPanel1_0"))->text(), QLatin1String(text::kClosingNo));
    EXPECT_EQ(child<QLabel>(QStringLiteral("Label15"))->text(), QLatin1String(" 1"));
    // Taken after the accepted week, so that shown + 1 proves the next attempt raised exactly one
    // box.
    const int shown = int(boxes->messages().size());

    // Row 1 already holds 1 to 7 January, so the same week does not continue it, and row 2 must
    // stay empty.
    assign(kToday, 7, 2);  // the same week twice
    EXPECT_EQ(boxes->messages().size(), shown + 1);
    EXPECT_EQ(lastMessage(), QLatin1String(text::kNotContinued));
    EXPECT_EQ(cell(2, 1), QString());
}

TEST_F(CalenderWindowTest, SaveChecksThePeriodsAndAValidYearIsCommitted)
{
    open();
    // All these double-clicks land on row 1, yet the weeks fill rows 1, 2 and 3: a week goes to
    // the next free row, not to the one clicked. The fourth, added further down, is accordingly
    // found in row 4.
    for (int k = 0; k < 3; ++k)
        assign(kToday.addDays(7 * k), 7);
    // The button suffix counts from 0 and the grid rows from 1, so SSPanel1_2 belongs to week 3.
    click(QStringLiteral("SSPanel1_2"));
    EXPECT_EQ(child<QPushButton>(QStringLiteral("SSPanel1_2"))->text(), QLatin1String(text::kClosingYes));

    click(QStringLiteral("Command2"));  // a period of three weeks
    EXPECT_EQ(lastMessage(), QLatin1String(text::kFourWeeks));
    EXPECT_TRUE(window->isVisible());

    assign(kToday.addDays(21), 7);
    EXPECT_EQ(cell(4, 1), QLatin1String("22 Jan 2029"));
    click(QStringLiteral("Command2"));  // its last week does not close
    EXPECT_EQ(lastMessage(), QLatin1String(text::kLastWeekClosing));
    EXPECT_TRUE(window->isVisible());

    click(QStringLiteral("SSPanel1_3"));
    // Read before the save, because a successful save removes the work copy. The year table must
    // afterwards hold these same rows.
    const std::vector<WeekRow> workCopy = rows(yearWorkCopyName(2029));
    boxes->queueAnswer(cc::ui::Answer::Yes);
    click(QStringLiteral("Command2"));
    EXPECT_EQ(lastMessage(), QLatin1String(text::kSaveQuestion));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(rows(yearTableName(2029)), workCopy);
    EXPECT_FALSE(mainZota().tableExists(yearWorkCopyName(2029)));
    // The follow-up may run after the click has returned, so it is awaited rather than checked at
    // once.
    EXPECT_TRUE(waitUntil([&] { return logIns == 1; }));
    EXPECT_EQ(calenderSaved(), CalenderSaved::Saved);
}

TEST_F(CalenderWindowTest, EachClosingButtonStandsBesideTheRowOfItsWeek)
{
    open();
    for (int k = 0; k < 4; ++k)
        assign(kToday.addDays(7 * k), 7);
    auto *grid = child<QTableWidget>(QStringLiteral("Flex1"));
    auto *weekFour = child<QPushButton>(QStringLiteral("SSPanel1_3"));
    // Beside row IV, as a person clicks it.
    const QRect rowFour = grid->visualRect(grid->model()->index(4, 1));
    // The x comes from the button but the y from the grid row, so a button standing at the wrong
    // height would be missed by the click. Both are mapped into window coordinates, which
    // childAt() expects.
    const QPoint besideRowFour(weekFour->mapTo(window.get(), QPoint(weekFour->width() / 2, 0)).x(),
                               grid->viewport()->mapTo(window.get(), rowFour.center()).y());
    QWidget *clicked = window->childAt(besideRowFour);
    ASSERT_NE(clicked, nullptr);
    QTest::mouseClick(clicked, Qt::LeftButton, {}, clicked->mapFrom(window.get(), besideRowFour));
    EXPECT_EQ(weekFour->text(), QLatin1String(text::kClosingYes));
    EXPECT_EQ(cell(4, 1), QLatin1String("22 Jan 2029"));

    // The centre of each row's button, in the grid's own coordinates, lies
    // within the band of its row; a row out of sight shows no button.
    auto besideTheirRows = [&](const char *how) {
        for (int row = 1; row <= kGridWeeks; ++row) {
            auto *button = child<QPushButton>(QStringLiteral("SSPanel1_%1").arg(row - 1));
            const int top = grid->rowViewportPosition(row);
            const int centreOfRow = top + grid->rowHeight(row) / 2;
            // The centre of the row decides. With a top of -40 and a height of 60 the centre is at
            // -10, so the button must be hidden although 20 pixels of the row still show.
            const bool rowInSight = centreOfRow >= 0 && centreOfRow < grid->viewport()->height();
            EXPECT_EQ(button->isVisible(), rowInSight) << how << ", row " << row;
            if (!rowInSight || !button->isVisible())
                continue;
            // Goes through the window, a common ancestor, because mapTo() and mapFrom() need an
            // ancestor of the widget they are called on.
            const QPoint centre =
                grid->viewport()->mapFrom(window.get(), button->mapTo(window.get(), button->rect().center()));
            EXPECT_GE(centre.y(), top) << how << ", row " << row;
            EXPECT_LT(centre.y(), top + grid->rowHeight(row)) << how << ", row " << row;
        }
    };
    struct Case {
        const char *how;
        std::function<void()> arrange;
    };
    // Kept from before the rows grow, so that the doubling starts from the original height.
    const int rowHeight = grid->rowHeight(1);
    // The order matters: the last case scrolls back a grid whose rows the second has already
    // grown.
    const Case cases[] = {
        {"at the window's own size", [] {}},
        {"rows grown and scrolled to the last",
         [&] {
             for (int row = 1; row <= kGridWeeks; ++row)
                 grid->setRowHeight(row, rowHeight * 2);
             grid->scrollToBottom();
         }},
        {"scrolled back to the top", [&] { grid->scrollToTop(); }},
    };
    for (const Case &c : cases) {
        c.arrange();
        QTest::qWait(0);
        besideTheirRows(c.how);
    }
    EXPECT_GT(grid->verticalScrollBar()->maximum(), 0);  // the grown rows did scroll
}

TEST_F(CalenderWindowTest, PingRowsShowGoodWrongPasswordAndBad)
{
    LinkTestPeer good(Answer::Ok);
    LinkTestPeer wrongPassword(Answer::WrongPassword);
    LinkTestPeer silent(Answer::Silent);
    const std::pair<int, LinkTestPeer *> rowsTested[] = {{1, &good}, {5, &wrongPassword}, {11, &silent}};
    for (const auto &[module, peer] : rowsTested)
        cc::settings::Settings::setValue(QStringLiteral("Ports/Ping%1").arg(module), peer->port());
    open();
    for (const auto &[module, peer] : rowsTested) {
        typeInto(QStringLiteral("Text5_%1").arg(module), QStringLiteral("127.0.0.1"));
        typeInto(QStringLiteral("Text6_%1").arg(module), QStringLiteral("pw%1").arg(module));
        click(QStringLiteral("Command6_%1").arg(module));
    }
    auto result = [&](int module) { return child<QLabel>(QStringLiteral("Label24_%1").arg(module))->text(); };
    // The silent peer's test runs to its 300 ms limit, while the other two are answered over
    // loopback, so waiting for the slowest covers all three.
    EXPECT_TRUE(waitUntil([&] { return result(11) != QLatin1String(text::kPingNotTried); }));
    EXPECT_EQ(result(1), QLatin1String(text::kPingGood));
    EXPECT_EQ(result(5), QLatin1String(text::kPingWrongPassword));
    EXPECT_EQ(result(11), QLatin1String(text::kPingBad));
    // The request is the fixed prefix followed directly by the password typed for module 1.
    EXPECT_EQ(good.requests().front().text, QLatin1String("@@TESTTCPIP@@pw1"));

    // Nothing was typed for module 0, so the test is refused with a message and its label keeps
    // the untried text.
    click(QStringLiteral("Command6_0"));  // no address
    EXPECT_EQ(lastMessage(), QLatin1String(text::kAddressBeforePing));
    EXPECT_EQ(result(0), QLatin1String(text::kPingNotTried));
}

TEST_F(CalenderWindowTest, InfoCenterPingIsAConnectionToItsService)
{
    // A peer that never answers is enough here: the connection alone makes the result good, and no
    // request may reach the peer.
    LinkTestPeer infoCenter(Answer::Silent);
    cc::settings::Settings::setValue(QStringLiteral("Ports/MasterCalendar"), infoCenter.port());
    cc::calendar::FillLinkPortTable();
    open();
    typeInto(QStringLiteral("Text1"), QStringLiteral("127.0.0.1"));
    child<QComboBox>(QStringLiteral("Combo2"))->setCurrentIndex(kCallsCycleModule);
    auto *result = child<QLabel>(QStringLiteral("Label8"));
    click(QStringLiteral("Command3"));
    EXPECT_TRUE(waitUntil([&] { return !result->text().isEmpty(); }));
    EXPECT_EQ(result->text(), QLatin1String(text::kInfoCenterGood));
    EXPECT_TRUE(infoCenter.requests().isEmpty());

    // The window stays open, so the changed port has to reach it through the refilled table at the
    // next click.
    cc::settings::Settings::setValue(QStringLiteral("Ports/MasterCalendar"), LinkTestPeer::closedPort());
    cc::calendar::FillLinkPortTable();
    click(QStringLiteral("Command3"));
    // The label still holds the good result of the first test, so the wait names the bad text
    // instead of accepting any text.
    EXPECT_TRUE(waitUntil([&] { return result->text() == QLatin1String(text::kInfoCenterBad); }));
}

TEST_F(CalenderWindowTest, WorkStationsAreRegisteredInCapitals)
{
    open();
    // The letters are raised and the dash is dropped as the name is typed: "ws9-a" becomes "WS9A".
    typeInto(QStringLiteral("Text2"), QStringLiteral("ws9-a"));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("Text2"))->text(), QLatin1String("WS9A"));
    typeInto(QStringLiteral("Text4"), QStringLiteral("pw"));
    click(QStringLiteral("Command4"));
    auto *list = child<QComboBox>(QStringLiteral("Combo1"));
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->currentText().trimmed(), QLatin1String("WS9A"));
    click(QStringLiteral("Command4"));
    EXPECT_EQ(lastMessage(), QLatin1String(text::kDuplicateWorkStation));
    // One removal empties the list, which also shows that the refused duplicate added no second
    // entry.
    click(QStringLiteral("Command5"));
    EXPECT_EQ(list->count(), 0);
}

TEST_F(CalenderWindowTest, ExitAsksFirstAndEscapeRunsIt)
{
    open();
    // No answer is queued, so the question takes its default and the window stays open.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(lastMessage(), QLatin1String(text::kExitQuestion));
    EXPECT_TRUE(window->isVisible());  // Cancel is the default
    boxes->queueAnswer(cc::ui::Answer::OK);
    click(QStringLiteral("Command1"));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(calenderSaved(), CalenderSaved::Exited);
    EXPECT_TRUE(mainZota().tableExists(yearWorkCopyName(2029)));  // the work copies stay
}

TEST_F(CalenderWindowTest, ExitKeepsTheBoxesStoredWhenLeftButNotTheModuleOrTheMap)
{
    // SetUp sets the module in memory; this writes it to the table as well, and the combo box is
    // checked against it before the change.
    mainZota().execute(QStringLiteral("UPDATE ComputerSetup SET ModuleOfInfoCenter = 1"));  // Inventory
    open();
    // Focus events need an active window. Without them, leaving a box would not be noticed and
    // nothing would be stored.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // A person types the set-up of an own info-center, each box left for the next.
    const std::pair<const char *, QString> typed[] = {
        {"Text1", QStringLiteral("127.0.0.1")}, {"Text3", QStringLiteral("own")},
        {"Text5_4", QStringLiteral("127.0.0.1")}, {"Text6_4", QStringLiteral("own")}};
    for (const auto &[box, text] : typed) {
        child<QLineEdit>(QLatin1String(box))->setFocus();
        typeInto(QLatin1String(box), text);
    }
    auto *module = child<QComboBox>(QStringLiteral("Combo2"));
    ASSERT_EQ(module->currentIndex(), 1);
    module->setCurrentIndex(kCallsCycleModule);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the user, so the
    // signal is sent by hand.
    Q_EMIT module->activated(kCallsCycleModule);
    ASSERT_EQ(module->currentIndex(), kCallsCycleModule);
    boxes->queueAnswer(cc::ui::Answer::OK);
    click(QStringLiteral("Command1"));  // Exit, without saving
    ASSERT_FALSE(window->isVisible());

    // The next opening shows what was stored.
    open();
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("Text1"))->text(), QLatin1String("127.0.0.1"));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("Text3"))->text(), QLatin1String("own"));
    EXPECT_EQ(child<QComboBox>(QStringLiteral("Combo2"))->currentIndex(), 1);  // Inventory, as before
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("Text5_4"))->text(), QString());
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("Text6_4"))->text(), QString());
}

TEST_F(CalenderWindowTest, ClickAndShiftClickChooseARange)
{
    open();
    auto *calendar = child<cc::calendar::gui::RangeCalendar>(QStringLiteral("MonthView1"));
    auto *days = calendar->findChild<QTableView *>();
    ASSERT_NE(days, nullptr);
    // The cell of a day of the month shown: six weeks from the week before
    // the one that holds the 1st when that falls on a Monday.
    auto clickDay = [&](const QDate &day, Qt::KeyboardModifiers modifiers = {}) {
        // 1 February 2029 is a Thursday, so before is 3 and the grid starts on 29 January. For 5
        // February n is 7, which gives row 2, column 1; for 11 February n is 13, which gives row
        // 2, column 7. The added 1 skips the header row and the week-number column of the model.
        const QDate first(day.year(), day.month(), 1);
        const int before = first.dayOfWeek() == Qt::Monday ? 7 : first.dayOfWeek() - 1;
        const qint64 n = first.addDays(-before).daysTo(day);
        const QModelIndex cell = days->model()->index(1 + int(n / 7), 1 + int(n % 7));
        // Confirms the computed cell before clicking. A failed ASSERT leaves this lambda but not
        // the test.
        ASSERT_EQ(cell.data().toInt(), day.day());
        const QPoint at = days->visualRect(cell).center();
        QTest::mouseClick(days->viewport(), Qt::LeftButton, modifiers, at);
    };
    // clickDay() reckons from the page being shown, so the month is set before the first click.
    calendar->setCurrentPage(2029, 2);
    clickDay(QDate(2029, 2, 5));
    EXPECT_EQ(calendar->range(), (DateRange{QDate(2029, 2, 5), QDate(2029, 2, 5)}));
    EXPECT_EQ(child<QLabel>(QStringLiteral("Label15"))->text(), QLatin1String(" 2"));  // the month shown
    // Shift keeps the start of the range and moves its end; the plain click that follows starts a
    // new range of one day.
    clickDay(QDate(2029, 2, 11), Qt::ShiftModifier);
    EXPECT_EQ(calendar->range(), (DateRange{QDate(2029, 2, 5), QDate(2029, 2, 11)}));
    clickDay(QDate(2029, 2, 12));
    EXPECT_EQ(calendar->range(), (DateRange{QDate(2029, 2, 12), QDate(2029, 2, 12)}));
}

TEST_F(CalenderWindowTest, PictureOfTheWindowIsRendered)
{
    addModuleMap();
    addRegistrations({{QStringLiteral("WS01"), QStringLiteral("a")}});
    open();
    assign(kToday, 7);
    assign(kToday.addDays(7), 7);
    click(QStringLiteral("SSPanel1_1"));
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/calender_window.png");
    ASSERT_TRUE(window->grab().save(path));
    EXPECT_GT(QFileInfo(path).size(), 0);
    EXPECT_TRUE(cc::test::allTextsWhole(*window));
    EXPECT_TRUE(cc::test::savePicture(*window, QStringLiteral("CalenderWindow")));
    // Drawn 559.5 x 426.75 points (746 x 569 pixels) for smaller fonts; the
    // boxes take the width of their texts and the frames close spacing, so the
    // window stays near that size.
    EXPECT_LT(window->width(), 746 * 4 / 3);
    // Integer arithmetic makes the limits 994 and 682, so the window may be at most 993 pixels
    // wide and 681 high.
    EXPECT_LT(window->height(), 569 * 6 / 5);
}

} // namespace calender_window_test
