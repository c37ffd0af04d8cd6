// The import windows off screen during a long run, looked at as the screen
// shows them (the window's backing store) every frame while the run goes on:
// the customer-data window verifying thousands of rows and then accepting
// them as new customers through the customer master data, and the price-list
// window verifying thousands of rows against an inventory module that answers
// from a thread of its own, as another program does, and then accepting them
// into the price list. At every look each of
// the window's controls is shown (none is left a blank patch of the window's
// background), the grid shows every row's status as it stands, and the
// progress bar never shows less done than at the look before, and more at the
// last look than at the first. While the price list is accepted, the rows
// shown "Saved" at every look are the rows the file holds, read by a
// connection of another program, and some look in the middle of the run
// shows rows saved and rows still to be. The looks are taken by
// a coroutine while the program's event loop runs as it does in the server.
#include "transfer/CustomerImportFixture.h"
#include "transfer/InventoryElsewhere.h"
#include "transfer/gui/TransferWindowTesting.h"

#include "support/AwaitTask.h"
#include "support/OutsideWriter.h"
#include "support/ServerWaits.h"
#include "platform/ui/gui/PacedRepaint.h"
#include "support/gui/ShownPicture.h"
#include "transfer/LocalSignInUsers.h"
#include "transfer/gui/DataImportFacility.h"
#include "transfer/gui/ImportPriceList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoro/QCoroTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QThread>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

namespace import_windows_long_runs_test {

using namespace cc::transfer;
using namespace cc::transfer::test;
using namespace std::chrono_literals;

namespace {

// A frame of the windows' paced painting between two looks: a run that ends
// within a few hundred milliseconds is still looked at several times.
constexpr auto kBetweenLooks = cc::ui::gui::PacedRepaint::kFrame;
// The price-list grid's status column, after the sequence.
constexpr int kPriceStatusColumn = 1;
constexpr auto kLongestRun = std::chrono::milliseconds(cc::test::serverWait(120000));

// How far the bar shows done: its columns with a pixel of the highlight
// colour (the chunk's gradient comes within a few shades of it). Columns, not
// pixels: the bar's percentage is drawn over the chunk in another colour, and
// a new figure there covers more of its pixels than the chunk's growth adds,
// but never all of a column's.
int doneColumns(const QImage &bar, const QColor &highlight)
{
    int done = 0;
    for (int x = 0; x < bar.width(); ++x) {
        for (int y = 0; y < bar.height(); ++y) {
            const QColor c(bar.pixel(x, y));
            if (std::abs(c.red() - highlight.red()) + std::abs(c.green() - highlight.green())
                    + std::abs(c.blue() - highlight.blue())
                <= 60) {
                ++done;
                break;
            }
        }
    }
    return done;
}

// What a look takes in of a window: its controls as shown, how much of its
// bar shows done, and its grid's status column against the statuses its
// logic holds.
struct Watched {
    QWidget *window = nullptr;
    QStringList controls;
    QProgressBar *bar = nullptr;
    QTableWidget *grid = nullptr;
    int statusColumn = 0;
    std::function<QStringList()> statuses;
    std::function<bool()> running;
    // The rows the file holds, as another program reads them; empty: not looked at.
    std::function<std::optional<qint64>()> storedRows;
};

struct Look {
    QStringList blankControls;
    int barDone = 0;
    int statusNotShown = 0; // the first row whose status the grid does not show, 0 for none
    int saved = 0;          // rows whose status is "Saved"
    std::optional<qint64> stored;
};

// The statuses of a window's rows as its logic holds them.
template <typename Logic>
std::function<QStringList()> statusesOf(const Logic &logic)
{
    return [&logic] {
        QStringList statuses;
        for (const auto &row : logic.rows())
            statuses << row.status;
        return statuses;
    };
}

int firstStatusNotShown(const QTableWidget &grid, int column, const QStringList &statuses)
{
    for (int r = 0; r < statuses.size(); ++r) {
        const QTableWidgetItem *item = grid.item(r, column);
        if (!item || item->text() != statuses[r])
            return r + 1;
    }
    return 0;
}

// A look every frame while the window's run goes on.
QCoro::Task<QList<Look>> lookWhileRunning(Watched watched)
{
    QList<Look> looks;
    for (;;) {
        co_await QCoro::sleepFor(kBetweenLooks);
        if (!watched.running())
            break;
        Look look;
        for (const QString &name : std::as_const(watched.controls)) {
            auto *control = watched.window->findChild<QWidget *>(name);
            if (!control || cc::test::onlyOneColour(cc::test::shownOnScreen(*watched.window, *control)))
                look.blankControls << name;
        }
        look.barDone = doneColumns(cc::test::shownOnScreen(*watched.window, *watched.bar),
                                  watched.bar->palette().color(QPalette::Highlight));
        const QStringList statuses = watched.statuses();
        look.statusNotShown = firstStatusNotShown(*watched.grid, watched.statusColumn, statuses);
        look.saved = int(statuses.count(QStringLiteral("Saved")));
        if (watched.storedRows)
            look.stored = watched.storedRows();
        looks << look;
    }
    co_return looks;
}

// Every control shown at every look, and every row's status as it stands;
// the bar never back, and further on at the last look than at the first (a
// write may keep a look or two waiting).
void expectShownWhileRunning(const QList<Look> &looks)
{
    ASSERT_GE(looks.size(), 3) << "the run was too short to be looked at";
    for (qsizetype i = 0; i < looks.size(); ++i) {
        EXPECT_TRUE(looks[i].blankControls.isEmpty())
            << "look " << i + 1 << " of " << looks.size() << ": " << qPrintable(looks[i].blankControls.join(u", "))
            << " not shown";
        EXPECT_EQ(looks[i].statusNotShown, 0)
            << "look " << i + 1 << " of " << looks.size() << ": the grid does not show the row's status";
        if (i > 0) {
            EXPECT_GE(looks[i].barDone, looks[i - 1].barDone) << "the bar went back at look " << i + 1;
        }
    }
    EXPECT_GT(looks.last().barDone, looks.first().barDone) << "the bar did not move on while the run went on";
}

// Each run's rows shown "Saved" once the file holds them, not before and not
// only at the end: at every look the rows saved are the rows stored (where the
// file could be read), and some look shows rows saved while others are not.
void expectSavedAsStored(const QList<Look> &looks, int rows)
{
    bool midway = false;
    for (qsizetype i = 0; i < looks.size(); ++i) {
        if (looks[i].stored) {
            EXPECT_EQ(looks[i].saved, *looks[i].stored)
                << "look " << i + 1 << " of " << looks.size() << ": rows shown saved, rows stored";
        }
        midway = midway || (looks[i].saved > 0 && looks[i].saved < rows);
    }
    EXPECT_TRUE(midway) << "no look showed a run saved before the acceptance ended";
}

class CustomerDataRun : public CustomerImportFixture {
protected:
    void TearDown() override
    {
        delete window;
        CustomerImportFixture::TearDown();
    }

    gui::DataImportFacility *window = nullptr;
};

class PriceListRun : public TransferFixture {
protected:
    void SetUp() override
    {
        TransferFixture::SetUp();
        seedUser(QStringLiteral("OP1"), QString(), QStringLiteral("Operator One"));
    }
};

} // namespace

TEST_F(CustomerDataRun, TheWholeWindowShowsWhileALongVerificationAndAcceptanceRun)
{
    window = new gui::DataImportFacility(services());
    window->load();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The key columns alone: five values a record, new customers in both sub-routes.
    window->findChild<QCheckBox *>(QStringLiteral("Check1_4"))->click();
    const int rows = 6000;
    QByteArray lines;
    for (int r = 1; r <= rows; ++r)
        lines += line(r, {r % 2 ? u"SR1"_qs : u"SR2"_qs, u"S1"_qs, u"RT"_qs, QStringLiteral("N%1").arg(r, 4, 10, QLatin1Char('0'))});
    const QString path = filePath(u"customers.csv"_qs);
    writeFile(path, lines);
    control<QLineEdit>(window, "Text1_29")->setText(path);
    QTest::mouseClick(control<QPushButton>(window, "Command4"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return window->logic().fileLoaded(); }));
    const Watched watched{window,
                          {u"Command1"_qs, u"Command2"_qs, u"Command3"_qs, u"SSPanel4_1"_qs, u"SSPanel4_3"_qs,
                           u"SSPanel4_5"_qs, u"SSPanel2_2"_qs},
                          control<QProgressBar>(window, "ProgressBar1"),
                          control<QTableWidget>(window, "Flex1"),
                          customercol::kStatus,
                          statusesOf(window->logic()),
                          [this] { return window->logic().running(); }};
    const auto lookAtTheRun = [&] { return cc::test::awaitTask(lookWhileRunning(watched), kLongestRun); };

    boxes->queueAnswer(cc::ui::Answer::OK);
    QTest::mouseClick(control<QPushButton>(window, "Command2"), Qt::LeftButton);
    ASSERT_TRUE(window->logic().running());
    {
        SCOPED_TRACE("verification");
        expectShownWhileRunning(lookAtTheRun());
    }
    ASSERT_TRUE(waitUntil([&] { return window->logic().fileVerified() && !window->logic().running(); }, 60000));

    boxes->queueAnswer(cc::ui::Answer::OK);
    QTest::mouseClick(control<QPushButton>(window, "Command3"), Qt::LeftButton);
    ASSERT_TRUE(window->logic().running());
    {
        SCOPED_TRACE("acceptance");
        expectShownWhileRunning(lookAtTheRun());
    }
    EXPECT_EQ(window->logic().rows().last().status, u"Saved"_qs);
}

TEST_F(PriceListRun, TheWholeWindowShowsWhileALongVerificationAndAcceptanceRun)
{
    const InventoryElsewhere inventory;
    PriceListImport::Services services;
    services.inventory = [link = inventory.link()] { return link; };
    gui::ImportPriceList window(signInServices(noPasswordWindow), services);
    window.load();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *userId = control<QLineEdit>(&window, "Text1_0");
    QTest::keyClicks(userId, QStringLiteral("op1"));
    QTest::keyClick(userId, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return control<QComboBox>(&window, "Combo1")->isEnabled(); }));
    control<QComboBox>(&window, "Combo1")->setCurrentIndex(1);
    const int rows = 6000;
    QByteArray file;
    for (int r = 1; r <= rows; ++r)
        file += QStringLiteral("%1, IT%2, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10\n").arg(r).arg(r, 5, 10, QLatin1Char('0')).toLatin1();
    const QString path = filePath(QStringLiteral("prices.csv"));
    writeFile(path, file);
    control<QLineEdit>(&window, "Text1_1")->setText(path);
    QTest::mouseClick(control<QPushButton>(&window, "Command5"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return control<QTableWidget>(&window, "Flex1")->rowCount() == rows + 1; }));

    QTest::mouseClick(control<QPushButton>(&window, "Command4"), Qt::LeftButton);
    ASSERT_TRUE(window.logic().running());
    const Watched watched{&window,
                          {u"Command1"_qs, u"Command4"_qs, u"Command5"_qs, u"Text1_1"_qs, u"SSPanel3_5"_qs,
                           u"SSPanel3_6"_qs},
                          control<QProgressBar>(&window, "ProgressBar2"),
                          control<QTableWidget>(&window, "Flex1"),
                          kPriceStatusColumn,
                          statusesOf(window.logic()),
                          [&window] { return window.logic().running(); }};
    const auto lookAtTheRun = [](const Watched &run) { return cc::test::awaitTask(lookWhileRunning(run), kLongestRun); };
    {
        SCOPED_TRACE("verification");
        expectShownWhileRunning(lookAtTheRun(watched));
    }
    EXPECT_EQ(control<QTableWidget>(&window, "Flex1")->item(rows - 1, kPriceStatusColumn)->text(), u"Verified"_qs);

    cc::engine::test::OutsideWriter reader(cc::db::databasePath(cc::db::DbFile::Current), cc::db::test::mainPassword(), 0);
    const QByteArray countStored = QStringLiteral("SELECT count(*) FROM %1").arg(priceTable()).toLatin1();
    boxes->queueAnswer(cc::ui::Answer::Yes);
    QTest::mouseClick(control<QPushButton>(&window, "Command3"), Qt::LeftButton);
    ASSERT_TRUE(window.logic().running());
    Watched accepting = watched;
    accepting.controls << u"Command3"_qs;
    accepting.storedRows = [&] { return reader.number(countStored); };
    {
        SCOPED_TRACE("acceptance");
        const QList<Look> looks = lookAtTheRun(accepting);
        expectShownWhileRunning(looks);
        expectSavedAsStored(looks, rows);
    }
    EXPECT_EQ(control<QTableWidget>(&window, "Flex1")->item(rows - 1, kPriceStatusColumn)->text(), u"Saved"_qs);
    EXPECT_EQ(currentRows(priceTable()).size(), std::size_t(rows));
}

} // namespace import_windows_long_runs_test
