// The main window on screen: its menus and short-cut keys, the status row and
// the version caption after a load, the pictures, a picture of the window, the
// stored place, the guarded auto-start item, the customer-data import's item
// (its window open with the service listeners closed; a port taken meanwhile
// shown in the status row until Refresh opens it) and the close box.
#include "platform/os/OperatingSystem.h"
#include "platform/registry/Registry.h"
#include "startup/AutoStartSetting.h"
#include "startup/ScreenPosition.h"
#include "startup/StartValues.h"
#include "startup/gui/AutoStartSettingWindow.h"
#include "startup/gui/DuruzaDU.h"
#include "startup/gui/Twips.h"

#include "ModalDriver.h"
#include "startup/MainWindowFixture.h"
#include "support/gui/WholeTexts.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTcpServer>

#include <functional>

namespace main_window_test {

using namespace cc::startup;
using namespace cc::startup::gui;
using namespace cc::startup::gui::test;
using cc::startup::test::ServerFolderFixture;

namespace {

// Adds to the server-folder fixture a window loaded against a scripted info-center, a driven run
// of the customer-data import, and callbacks that record calls instead of acting. The window's
// requests for the log-in panel or the end of the program thus become values a test can compare.
class MainWindowTest : public ServerFolderFixture {
protected:
    void TearDown() override
    {
        // The Windows NT flag is set through a free function and outlives the fixture object, and
        // the auto-start test turns it off. GoogleTest runs the tear-down even after a failed
        // ASSERT, so the flag is back before the next test.
        cc::os::setWindowsNT(true);
        ServerFolderFixture::TearDown();
    }

    // A window whose load logs in to the scripted info-center.
    std::unique_ptr<DuruzaDU> loadedWindow()
    {
        auto window = std::make_unique<DuruzaDU>(callbacks());
        // The scripted link has to be in place before load(), since the load is what logs in.
        window->logic().setInfoCenterLink(link.function());
        bool ended = false;
        QObject::connect(&window->logic(), &MainWindowLogic::loadFinished, [&ended] { ended = true; });
        window->load();
        // An ASSERT cannot be used in a function that returns a value. A load that takes longer
        // than five seconds is recorded as a failure and the window is still returned.
        EXPECT_TRUE(QTest::qWaitFor([&] { return ended; }, 5000));
        return window;
    }

    // The customer-data import, opened from its menu item with the log-in
    // password, `whileOpen` run on it and its Exit clicked; true when it closed once.
    bool importCustomerData(DuruzaDU &window, const std::function<void(QWidget *)> &whileOpen)
    {
        // Both drivers exist before the menu item is triggered. Each polls on its own timer and
        // reacts to its own object name, so the password step cannot run on the import window or
        // the other way round.
        ModalDriver imports("DataImportFacility");
        imports.then([&](QWidget *opened) {
            // The caller's checks run while the import window is still open; Exit is clicked after
            // they return, inside the same step.
            whileOpen(opened);
            child<QPushButton>(opened, "Command1")->click();
        });
        ModalDriver passwords("PasswordForm");
        passwords.then(typePassword(cc::db::LoginPassword()));
        window.findChild<QAction *>(QStringLiteral("mnuImportCustomerDataFromOthers"))->trigger();
        // The password window comes first, so it is awaited first. The second finish() cannot
        // succeed too early: it needs the import step to have run, which takes an opened import
        // window.
        const bool passwordTyped = passwords.finish();
        const bool closed = imports.finish();
        EXPECT_TRUE(closed) << qPrintable(messageTexts().join(u'|'));
        return passwordTyped && closed && imports.handled() == 1;
    }

    DuruzaDU::Callbacks callbacks()
    {
        // The lambdas hold the fixture's address, so a window made with these callbacks must be
        // gone before the fixture is destroyed.
        DuruzaDU::Callbacks c;
        c.showLoginPanel = [this] { ++loginPanels; };
        c.endProgram = [this](int code) { exitCodes << code; };
        return c;
    }

    static void writePicture(const QString &name, const QSize &size, const QColor &colour)
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(colour);
        QPainter painter(&picture);
        painter.setPen(Qt::white);
        painter.drawText(picture.rect(), Qt::AlignCenter, name);
        // The painter has to let go of the image before it is saved. The format is named in the
        // save because Qt would otherwise choose it from the file's suffix, and "G7i" is not an
        // image suffix it knows.
        painter.end();
        picture.save(QDir(cc::settings::Settings::programFolder()).filePath(name), "PNG");
    }

    int loginPanels = 0;
    QList<int> exitCodes;
};

QString regularValue()
{
    // Starts as a null string and the call's result is not looked at, so callers compare the text
    // alone.
    QString value;
    cc::registry::RegGetString(cc::registry::Hive::LocalMachine, QLatin1String(kRunKey), QLatin1String(kRegularValue),
                               value);
    return value;
}

} // namespace

TEST_F(MainWindowTest, MenusCarryTheirShortCutKeys)
{
    // The window is neither loaded nor shown: titles, menus and short-cuts have to be there from
    // the constructor on.
    DuruzaDU window(callbacks());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("CALLS-CYCLE KOV by Vantrel International"));
    const QList<QPair<const char *, QKeySequence>> keys{
        {"mnuCalenderMaintenance", QKeySequence(Qt::Key_F2)},
        {"mnuBackUpAndRestore", QKeySequence(Qt::CTRL | Qt::Key_B)},
        {"mnuExit", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"mnuRefresh", QKeySequence(Qt::Key_F5)},
        {"mnuImportCustomerDataFromOthers", QKeySequence(Qt::Key_F11)},
        {"mnuCustomerTaxProperties", QKeySequence(Qt::CTRL | Qt::Key_T)},
        {"mnuImportPriceList", QKeySequence(Qt::Key_F6)},
        {"mnuImportSecondarySubRouute", QKeySequence(Qt::SHIFT | Qt::Key_F6)},
        {"mnuExportPriceListToFile", QKeySequence(Qt::Key_F9)},
        {"mnuSaveScreenPosition", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"mnuAutoStartSetting", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"mnuRecalcCustCreditRemaining", QKeySequence(Qt::CTRL | Qt::Key_R)},
    };
    for (const auto &[name, key] : keys) {
        QAction *action = window.action(QLatin1String(name));
        // Stops at a missing item, because the next line uses the pointer; the name in the output
        // tells which item it was.
        ASSERT_NE(action, nullptr) << name;
        EXPECT_EQ(action->shortcut(), key) << name;
    }
    EXPECT_EQ(window.action(QStringLiteral("mnuExit"))->text(), QStringLiteral("E &x i t"));
    QStringList top;
    for (QAction *menu : window.menuBar()->actions())
        top << menu->text();
    // Comparing whole lists checks the order as well, and that there is no fourth menu.
    EXPECT_EQ(top, (QStringList{QStringLiteral("&File"), QStringLiteral("&View"), QStringLiteral("&Tools")}));
}

TEST_F(MainWindowTest, TheLoadShowsVersionStatusRowAndPicturesAndAPictureOfTheWindowIsTaken)
{
    // The caption leaves out the first three letters and the padding: "ZCC1.1.614" followed by
    // blanks is shown as "Version : 1.1.614".
    startValues().versionTag = QStringLiteral("ZCC1.1.614          ");
    startValues().IsWindowsNT = true;
    // The pictures are written before the window is made, so that they are in the program folder
    // when the load runs.
    writePicture(QStringLiteral("LsPic.G7i"), QSize(160, 60), QColor(0, 64, 128));
    writePicture(QStringLiteral("LLPic.G7i"), QSize(700, 280), QColor(32, 96, 32));
    auto window = loadedWindow();
    EXPECT_TRUE(window->logic().listeners().isListening(cc::net::Family::ClientModule));
    EXPECT_EQ(window->versionPanel()->text(), QStringLiteral("Version : 1.1.614"));
    EXPECT_FALSE(window->autoStartSettingAction()->isEnabled());
    EXPECT_FALSE(window->findChild<QLabel *>(QStringLiteral("Picture1"))->pixmap().isNull());
    EXPECT_FALSE(window->findChild<QLabel *>(QStringLiteral("Picture2"))->pixmap().isNull());
    // Captions and counts alternate: an even panel holds the caption and the odd one after it the
    // count, so panel 0 is "DS Connection" and panel 1 its number of clients.
    const QStringList captions{QStringLiteral("DS Connection"), QStringLiteral("0"), QStringLiteral("TN Connection"),
                               QStringLiteral("0"), QStringLiteral("TR Connection"), QStringLiteral("0"),
                               QStringLiteral("CC Accessed"), QStringLiteral("0"),
                               QStringLiteral("Info-Center Connection"), QStringLiteral("0")};
    // kStatusPanels must not exceed the ten captions listed above, or the index runs past the
    // list.
    for (int i = 0; i < kStatusPanels; ++i)
        EXPECT_EQ(window->statusPanel(i)->text(), captions[i]) << i;
    // Left to right: 6, 7, 0, 1, 2, 3, 4, 5, 8, 9.
    for (size_t i = 1; i < kStatusRowOrder.size(); ++i)
        EXPECT_LT(window->statusPanel(kStatusRowOrder[i - 1])->x(), window->statusPanel(kStatusRowOrder[i])->x());

    // A client connects: its count turns dark red.
    QTcpSocket client;
    client.connectToHost(QStringLiteral("127.0.0.1"), ports.clientModule);
    ASSERT_TRUE(client.waitForConnected(2000));
    // A count of one is shown with a leading blank, " 1", while zero is the bare "0". The wait
    // also lets the event loop accept the connection, and the colour is read after it because it
    // changes with the count.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->statusPanel(1)->text() == QStringLiteral(" 1"); }, 2000));
    EXPECT_EQ(window->statusPanel(1)->palette().color(QPalette::Window), QColor(192, 0, 0));

    // The pictures go beside the test program. The client is still connected when they are taken,
    // so they show the dark red count too.
    const QString shots = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("screenshots"));
    QDir().mkpath(shots);
    const QString designSize = QDir(shots).filePath(QStringLiteral("DuruzaDU.png"));
    // At the design size the header and the status row are wholly in view,
    // every caption whole.
    EXPECT_TRUE(cc::test::allTextsWhole(*window));
    // The lower right corner of the widget is translated into window coordinates and its x
    // compared with the window's width, so this checks the right edge and not the height.
    for (QWidget *shown : {static_cast<QWidget *>(window->statusPanel(9)),
                           static_cast<QWidget *>(window->findChild<QLabel *>(QStringLiteral("Picture1")))})
        EXPECT_LE(shown->mapTo(window.get(), QPoint(shown->width(), shown->height())).x(), window->width());
    ASSERT_TRUE(window->grab().save(designSize));
    window->resize(px(13000), px(9000));  // beyond the limits: 12000 x 8820
    EXPECT_EQ(window->width(), px(12000));
    EXPECT_EQ(window->height(), px(8820));
    const QString enlarged = QDir(shots).filePath(QStringLiteral("DuruzaDU-enlarged.png"));
    ASSERT_TRUE(window->grab().save(enlarged));
    // Both files are read back from disk. An enlarged picture that could not be read would have
    // height 0 and fail here.
    EXPECT_GT(QImage(enlarged).height(), QImage(designSize).height());
}

TEST_F(MainWindowTest, StoredPositionIsRestoredAtTheNextLoad)
{
    DuruzaDU first(callbacks());
    // A restore with nothing stored also writes, so the next line can read back the window's own
    // place.
    first.restoreScreenPosition();  // no table yet: the design place is stored
    EXPECT_EQ(RestoreScreenPosition(WindowPlace{}), first.place());

    first.move(px(1500), px(3000));
    first.resize(px(9000), px(4500));
    first.saveScreenPositionClicked();  // OK is the default answer
    ASSERT_EQ(messageTexts(),
              QStringList{QStringLiteral("You have choosen to save this screen position. Are you sure to continue ?")});

    // A second window starts from its design place, so the values checked below can have come only
    // through the store. The store keeps the units that px() converts from: 1500 is stored and the
    // window stands at px(1500).
    DuruzaDU second(callbacks());
    second.restoreScreenPosition();
    EXPECT_EQ(second.pos(), QPoint(px(1500), px(3000)));
    EXPECT_EQ(second.size(), QSize(px(9000), px(4500)));

    // Cancel leaves the stored place as it was.
    second.move(0, 0);
    // The answer is queued before the call, because the question is asked inside it. The window
    // now stands at 0, so a left of 1500 in the store shows that nothing was written.
    boxes->queueAnswer(cc::ui::Answer::Cancel);
    second.saveScreenPositionClicked();
    EXPECT_EQ(RestoreScreenPosition(WindowPlace{}).value().left, 1500);
}

TEST_F(MainWindowTest, StoredWidthBeyondTheLimitAndMaximisedState)
{
    // The first number is the window state and the fourth the width. The stored 13000 is beyond
    // the limit, so the restored window is 12000 wide.
    SaveScreenPosition(WindowPlace{0, 0, 0, 13000, 3000});
    DuruzaDU wide(callbacks());
    wide.restoreScreenPosition();
    EXPECT_EQ(wide.width(), px(12000));

    // State 2 stands for maximised. The flag is tested with & because a window state can combine
    // several flags.
    SaveScreenPosition(WindowPlace{2, 900, 900, 3000, 3000});
    DuruzaDU maximised(callbacks());
    maximised.restoreScreenPosition();
    EXPECT_TRUE(maximised.windowState() & Qt::WindowMaximized);
}

TEST_F(MainWindowTest, AutoStartSettingAsksTheServerPasswordFourTimesAtMost)
{
    // The auto-start item is disabled on Windows NT, and a disabled QAction ignores trigger().
    cc::os::setWindowsNT(false);
    cc::db::setLoginPassword(QStringLiteral("right"));
    DuruzaDU window(callbacks());
    ModalDriver passwords("PasswordForm");
    // One step for each expected password window. The driver marks a window once it has handled
    // it, so four steps need four separate windows; a window reused for the next try would leave
    // steps waiting and finish() would fail.
    for (const char *wrong : {"a", "b", "c", "d"})
        passwords.then(typePassword(QString::fromLatin1(wrong)));
    // Left waiting through the refused tries: its step stays queued while no setting window opens,
    // and runs after the right password further down.
    ModalDriver settings("AutoStartSetting");
    bool settingOpened = false;
    settings.then([&](QWidget *opened) {
        settingOpened = true;
        static_cast<QDialog *>(opened)->reject();
    });
    window.autoStartSettingAction()->trigger();
    ASSERT_TRUE(passwords.finish());
    EXPECT_EQ(passwords.handled(), 4);
    EXPECT_TRUE(window.passwordDenied());
    // Gives a setting window time to open and the driver, which polls every 5 ms, time to notice
    // it. Without the wait the next check could pass merely by being early.
    QTest::qWait(50);
    EXPECT_FALSE(settingOpened);
    const QStringList texts = messageTexts();
    // An ASSERT, because texts[3] is read below. The first three refusals share the short text and
    // the fourth has the long one.
    ASSERT_EQ(texts.size(), 4);
    EXPECT_EQ(texts.mid(0, 3), QStringList(3, QStringLiteral("Wrong password !")));
    EXPECT_TRUE(texts[3].startsWith(QStringLiteral("Sorry, You have made more than 3 times a 'Wrong Password' !.")));

    boxes->clear();
    passwords.then(typePassword(QStringLiteral("right")));
    window.autoStartSettingAction()->trigger();
    ASSERT_TRUE(passwords.finish());
    // The refusal is not final: a later try with the right password clears it.
    EXPECT_FALSE(window.passwordDenied());
    // The setting window opens after the password window has closed, so its step may not have run
    // yet when finish() returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return settingOpened; }, 2000));
}

TEST_F(MainWindowTest, AutoStartWindowShowsAndSavesTheChoice)
{
    QString value = cc::os::programPath();
    // The program's own path under the regular value is what makes the window start with "Regular
    // Priority" chosen, so it is written before the window is made.
    cc::registry::RegSetValue(cc::registry::Hive::LocalMachine, QLatin1String(kRunKey), cc::registry::REG_SZ,
                              QLatin1String(kRegularValue), value);
    AutoStartSettingWindow window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Auto-Start Setting"));
    EXPECT_TRUE(child<QRadioButton>(&window, "Option1_1")->isChecked());
    EXPECT_EQ(child<QRadioButton>(&window, "Option1_1")->text(), QStringLiteral("&Regular Priority"));
    EXPECT_EQ(child<QPlainTextEdit>(&window, "Text2")->toPlainText(), cc::os::programPath());
    EXPECT_TRUE(child<QPlainTextEdit>(&window, "Text1")->isReadOnly());

    child<QRadioButton>(&window, "Option1_2")->click();
    // Cancel at the question must leave the window open and the registry untouched, although
    // another option is already chosen in the window.
    boxes->queueAnswer(cc::ui::Answer::Cancel);
    child<QPushButton>(&window, "Command1_1")->click();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(regularValue(), cc::os::programPath());

    // No answer is queued this time, so the question gets the default OK and the choice is saved.
    child<QPushButton>(&window, "Command1_1")->click();
    EXPECT_FALSE(window.isVisible());
    // Qt compares a null and an empty string as equal, so this holds whether the value was removed
    // or emptied.
    EXPECT_EQ(regularValue(), QString());
}

TEST_F(MainWindowTest, TheCloseBoxAsksAndReturnsToTheLogInPanel)
{
    // Made with new because WA_DeleteOnClose lets the window delete itself; a local variable or a
    // unique_ptr would delete it a second time. The QPointer turns null when that happens.
    auto *window = new DuruzaDU(callbacks());
    window->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<DuruzaDU> alive(window);
    window->show();
    boxes->queueAnswer(cc::ui::Answer::Cancel);
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(loginPanels, 0);

    boxes->queueAnswer(cc::ui::Answer::OK);
    window->close();
    EXPECT_EQ(loginPanels, 1);
    // Qt deletes a closed window from the event loop and not inside close(), so the test has to
    // let the loop run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 2000));
    EXPECT_EQ(messageTexts(), QStringList(2, QStringLiteral("Are you sure to Exit this Server ?")));
    // Closing by the close box leads back to the log-in panel and does not end the program.
    EXPECT_TRUE(exitCodes.isEmpty());
}

TEST_F(MainWindowTest, CustomerDataFromOthersOpensTheImportWithTheListenersClosed)
{
    auto window = loadedWindow();
    cc::startup::test::deliverCalendar();
    // A reference into the window's logic, valid while the window lives; the lambda counts afresh
    // on each call.
    ServiceListeners &listeners = window->logic().listeners();
    const auto listening = [&listeners] {
        int count = 0;
        for (cc::net::Family kind : kListeningOrder)
            count += listeners.isListening(kind) ? 1 : 0;
        return count;
    };
    ASSERT_EQ(listening(), 3);
    // Starts at -1 so that a step that never ran cannot be taken for a count of 0.
    int listeningWhileOpen = -1;
    ASSERT_TRUE(importCustomerData(*window, [&](QWidget *opened) {
        EXPECT_EQ(opened->windowTitle(), QStringLiteral("Import Facility for Customer's Data"));
        listeningWhileOpen = listening();
    }));
    EXPECT_EQ(listeningWhileOpen, 0);
    // The three listeners have to be open again by the time the helper has seen the import window
    // close.
    EXPECT_EQ(listening(), 3);
}

TEST_F(MainWindowTest, APortTakenWhileAnImportWindowIsOpenShowsInTheStatusRowAndRefreshOpensIt)
{
    auto window = loadedWindow();
    cc::startup::test::deliverCalendar();
    ServiceListeners &listeners = window->logic().listeners();
    QTcpServer other;
    // Another program takes the transaction port while the window is open.
    ASSERT_TRUE(importCustomerData(
        *window, [&](QWidget *) { EXPECT_TRUE(other.listen(QHostAddress::Any, ports.transaction)); }));
    // The port was free for the other server because the listeners are closed while the window is
    // open. When they open again this one fails, and the user-id listener is not held back by it.
    EXPECT_FALSE(listeners.isListening(cc::net::Family::Transaction));
    EXPECT_TRUE(listeners.isListening(cc::net::Family::UserId));

    // Panel 4 normally carries the caption "TR Connection". The same label is kept for the checks
    // after Refresh, which changes its text and does not replace it.
    QLabel *label = window->statusPanel(4);
    EXPECT_EQ(label->text(), QStringLiteral("TR Port Failed"));
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(192, 0, 0));
    EXPECT_TRUE(label->toolTip().contains(QString::number(ports.transaction))) << qPrintable(label->toolTip());
    EXPECT_TRUE(cc::test::allTextsWhole(*window));

    // The port must be free again before Refresh, or the new attempt would fail in the same way.
    other.close();
    window->action(QStringLiteral("mnuRefresh"))->trigger();  // F5
    EXPECT_TRUE(QTest::qWaitFor([&] { return listeners.isListening(cc::net::Family::Transaction); }, 5000));
    EXPECT_EQ(label->text(), QStringLiteral("TR Connection"));
    EXPECT_TRUE(label->toolTip().isEmpty());
}

TEST_F(MainWindowTest, APortTakenAtTheLoadShowsWithThoseSkippedAfterItUntilRefreshOpensThem)
{
    QTcpServer other;
    // Here the port is taken before the load, so the listener never opens at all, unlike in the
    // test above where it is lost on reopening.
    ASSERT_TRUE(other.listen(QHostAddress::Any, ports.transaction));
    auto window = loadedWindow();
    ServiceListeners &listeners = window->logic().listeners();
    ASSERT_TRUE(listeners.isListening(cc::net::Family::UserId));
    // The client-module port is free, yet it stays closed: after the transaction port fails, the
    // ones that follow it are not opened.
    ASSERT_FALSE(listeners.isListening(cc::net::Family::ClientModule));

    // Every port that does not listen shows in dark red, its number in the note.
    struct Shown {
        int panel;
        const char *caption;
        quint16 port;
    };
    // The two captions tell the cases apart: "Failed" for the port that was taken, "Closed" for
    // the one skipped because of it.
    const Shown closed[] = {{4, "TR Port Failed", ports.transaction}, {0, "DS Port Closed", ports.clientModule}};
    for (const Shown &shown : closed) {
        QLabel *label = window->statusPanel(shown.panel);
        EXPECT_EQ(label->text(), QLatin1String(shown.caption));
        EXPECT_EQ(label->palette().color(QPalette::Window), QColor(192, 0, 0)) << shown.caption;
        EXPECT_TRUE(label->toolTip().contains(QString::number(shown.port))) << qPrintable(label->toolTip());
    }
    // Panel 2 belongs to the user-id port, which was opened before the failure, so it keeps its
    // normal caption.
    EXPECT_EQ(window->statusPanel(2)->text(), QStringLiteral("TN Connection"));
    EXPECT_TRUE(cc::test::allTextsWhole(*window));

    other.close();
    window->action(QStringLiteral("mnuRefresh"))->trigger(); // F5
    // Waits for both, since Refresh has to open the failed port and the skipped one before their
    // captions return to normal.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return listeners.isListening(cc::net::Family::Transaction)
                   && listeners.isListening(cc::net::Family::ClientModule);
        },
        5000));
    EXPECT_EQ(window->statusPanel(4)->text(), QStringLiteral("TR Connection"));
    EXPECT_EQ(window->statusPanel(0)->text(), QStringLiteral("DS Connection"));
    EXPECT_TRUE(window->statusPanel(0)->toolTip().isEmpty());
}

} // namespace main_window_test
