// The first start of a computer made the server through its first-time panel,
// with windows, as a person meets it: "Make SERVER", the new log-in password,
// then the main window. The new server asks the inventory module (module 1) at
// the set-up's address for the calendar; nobody answers, so no calendar window
// opens, only the master calendar port listens and the status row counts 0.
// Calender (F2) then opens the calendar window, where the computer is made its
// own info-center with a period of weeks; Save-Exit loads the main window again
// and the three services listen. Set up on a Sunday, they listen only from the
// first day of the first week, when Refresh loads again.
#include "calendar/year/CalendarState.h"
#include "calendar/service/MasterCalendarService.h"
#include "calendar/link/LinkPorts.h"
#include "net/ClientLink.h"
#include "net/Frame.h"
#include "platform/os/OperatingSystem.h"
#include "platform/os/SystemCalls.h"
#include "platform/registry/Registry.h"
#include "startup/MainWindowLogic.h"
#include "startup/StartUpSequence.h"
#include "calendar/gui/CalenderWindow.h"
#include "startup/gui/DuruzaDU.h"
#include "startup/gui/PasswordPanelWindow.h"
#include "startup/gui/WindowedStart.h"

#include "ModalDriver.h"
#include "startup/StartUpTestFolder.h"
#include "startup/TestPorts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>

#include <QCoro/QCoroTask>

namespace fresh_server_test {

using namespace cc::startup;
using namespace cc::startup::gui;
using namespace cc::startup::gui::test;
using cc::startup::test::StartUpTestFolder;
using cc::startup::test::TestPorts;

namespace {

const QString kLogin = QStringLiteral("demo");
const QString kLink = QStringLiteral("demolink");
// A Monday in week 1: the weeks of one period lie in one year.
const QDate kFirstDay(2029, 1, 1);

class FreshServer : public StartUpTestFolder {
protected:
    void SetUp() override
    {
        StartUpTestFolder::SetUp();
        ASSERT_TRUE(silentInventory.listen(QHostAddress::LocalHost));
        QObject::connect(&silentInventory, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = silentInventory.nextPendingConnection())
                held.push_back(socket);  // accepted, never answered
        });
        // The set-up's address is this computer's, where module 1's port holds
        // a peer that never answers; the log-in gives up after half a second.
        folder.writeSettingsFile("[Setup]\nInfoCenterAddress=127.0.0.1\n[LinkPorts]\nModule1="
                                 + QByteArray::number(silentInventory.serverPort())
                                 + "\n[InfoCenter]\nLoginMilliseconds=500\n" + ports.settingsGroup());
        QString name = QStringLiteral("CCTEST");
        cc::registry::RegSetValue(cc::registry::Hive::LocalMachine, QLatin1String(cc::os::kComputerNameKey),
                                  cc::registry::REG_SZ, QLatin1String(cc::os::kComputerNameValue), name);
        cc::calendar::resetCalendarState();
        cc::os::setSystemDate(kFirstDay);
    }

    void TearDown() override
    {
        start.reset();
        QTest::qWait(20);
        cc::calendar::stopMasterCalendarService();
        cc::calendar::resetCalendarState();
        cc::os::ProgramClock::reset();
        cc::settings::Settings::remove(QStringLiteral("LinkPorts"));
        cc::calendar::FillLinkPortTable();
        StartUpTestFolder::TearDown();
    }

    // "Make SERVER" on the first-time panel, Yes, and the new password twice;
    // true once the main window's load has ended.
    bool makeServerAndLogIn()
    {
        start = std::make_unique<WindowedStart>();
        QCoro::waitFor(Main(*start));
        PasswordPanelWindow *panel = start->panelWindow();
        if (!panel)
            return false;
        ModalDriver passwords("PasswordForm");
        passwords.then(typePassword(kLogin, kLogin));
        boxes->queueAnswer(cc::ui::Answer::Yes);
        child<QPushButton>(panel, "Command2")->click();
        if (!passwords.finish())
            return false;
        return loadEnded();
    }

    bool loadEnded(int ms = 10000)
    {
        return QTest::qWaitFor([this] { return start->mainWindow() && loadFinished(); }, ms);
    }

    bool loadFinished() const
    {
        const MainWindowLogic &logic = start->mainWindow()->logic();
        return !logic.loading() && cc::calendar::masterCalendarService();
    }

    bool listening(cc::net::Family kind) const { return start->mainWindow()->logic().listeners().isListening(kind); }

    QString statusPanel(int index) const
    {
        const auto *label = start->mainWindow()->findChild<QLabel *>(QStringLiteral("SSPanel4_%1").arg(index));
        return label ? label->text() : QStringLiteral("(none)");
    }

    static bool calendarWindowOpen()
    {
        for (const QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("Calender") && widget->isVisible())
                return true;
        }
        return false;
    }

    // Calender (F2) with the log-in password, the calendar window made as
    // ownInfoCenter() says, Save-Exit and Yes; true once the window closed.
    bool saveOwnInfoCenter(const QDate &firstDay)
    {
        ModalDriver passwords("PasswordForm");
        passwords.then(typePassword(kLogin));
        ModalDriver calendar("Calender");
        calendar.then([firstDay](QWidget *window) { makeOwnInfoCenter(window, firstDay); });
        QAction *calender = start->mainWindow()->findChild<QAction *>(QStringLiteral("mnuCalenderMaintenance"));
        if (!calender)
            return false;
        boxes->queueAnswer(cc::ui::Answer::Yes);  // "Do you want to save this Local-Calender changes ?"
        calender->trigger();
        const bool typed = passwords.finish();
        return calendar.finish(10000) && typed;
    }

    // In the calendar window: the computer set up as its own info-center
    // (module 4 at 127.0.0.1, the link password also in the module map) and
    // one period of four weeks from the first day, its last week closing.
    static void makeOwnInfoCenter(QWidget *window, const QDate &firstDay)
    {
        auto *calender = static_cast<cc::calendar::gui::CalenderWindow *>(window);
        auto *address = child<QLineEdit>(window, "Text1");
        address->setText(QStringLiteral("127.0.0.1"));
        auto *module = child<QComboBox>(window, "Combo2");
        module->setCurrentIndex(cc::calendar::kCallsCycleModule);
        Q_EMIT module->activated(cc::calendar::kCallsCycleModule);
        child<QLineEdit>(window, "Text3")->setText(kLink);
        child<QLineEdit>(window, "Text5_4")->setText(QStringLiteral("127.0.0.1"));
        child<QLineEdit>(window, "Text6_4")->setText(kLink);
        auto *grid = child<QTableWidget>(window, "Flex1");
        for (int week = 0; week < 4; ++week) {
            const QDate from = firstDay.addDays(7 * week);
            calender->chooseRange(from, from.addDays(6));
            const QRect cell = grid->visualRect(grid->model()->index(week + 1, 1));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        }
        child<QPushButton>(window, "SSPanel1_3")->click();  // the period's last week closes
        child<QPushButton>(window, "Command2")->click();    // S a v e - E x i t
    }

    TestPorts ports = TestPorts::pick();
    QTcpServer silentInventory;
    std::vector<QTcpSocket *> held;
    std::unique_ptr<WindowedStart> start;
};

} // namespace

TEST_F(FreshServer, TheMainWindowWaitsForCalenderAndServesOnceItIsSaved)
{
    ASSERT_TRUE(makeServerAndLogIn()) << qPrintable(messageTexts().join(u'|'));
    DuruzaDU *window = start->mainWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), kMainWindowCaption);
    EXPECT_FALSE(calendarWindowOpen());
    EXPECT_EQ(held.size(), 1u);  // the log-in went to module 1 at the set-up's address
    EXPECT_EQ(cc::db::computerSetup().ModuleOfInfoCenter, 1);
    for (cc::net::Family kind : kListeningOrder)
        EXPECT_FALSE(listening(kind));
    // Nothing was shown but the question of the first-time panel.
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("You have selected to Make SERVER.\r\nAre you sure to continue ?")});

    // The status row: no client of the three services; the Info-Center
    // Connection panel counts the clients of the master calendar port.
    for (int count : {1, 3, 5, 9})
        EXPECT_EQ(statusPanel(count).trimmed(), QStringLiteral("0")) << count;
    QTcpSocket calendarClient;
    calendarClient.connectToHost(QHostAddress::LocalHost, ports.masterCalendar);
    ASSERT_TRUE(QTest::qWaitFor([&] { return statusPanel(9).trimmed() == QLatin1String("1"); }, 3000));
    calendarClient.abort();
    QTcpSocket userIdClient;
    userIdClient.connectToHost(QHostAddress::LocalHost, ports.userId);
    EXPECT_FALSE(userIdClient.waitForConnected(1000));

    // Calender (F2): the log-in password, then the calendar window; Save-Exit.
    QAction *calender = window->findChild<QAction *>(QStringLiteral("mnuCalenderMaintenance"));
    ASSERT_NE(calender, nullptr);
    EXPECT_EQ(calender->shortcut(), QKeySequence(Qt::Key_F2));
    ASSERT_TRUE(saveOwnInfoCenter(kFirstDay)) << qPrintable(messageTexts().join(u'|'));
    ASSERT_TRUE(QTest::qWaitFor([&] { return listening(cc::net::Family::ClientModule); }, 10000))
        << qPrintable(messageTexts().join(u'|'));
    for (cc::net::Family kind : kListeningOrder)
        EXPECT_TRUE(listening(kind));
    EXPECT_EQ(cc::db::computerSetup().ModuleOfInfoCenter, cc::calendar::kCallsCycleModule);
    EXPECT_FALSE(calendarWindowOpen());

    cc::net::ClientLink client(cc::net::FrameCodec(cc::net::makeVersionTag(cc::db::dataSuffix())), kLink);
    const auto reply = QCoro::waitFor([&]() -> QCoro::Task<cc::net::LinkReply> {
        const bool connected =
            co_await client.connectTo(QStringLiteral("127.0.0.1"), ports.userId, std::chrono::milliseconds(2000));
        if (!connected)
            co_return cc::net::LinkReply{cc::net::LinkReply::Kind::Closed, QString()};
        co_await client.send(QStringLiteral("@@TESTTCPIP@@") + kLink);
        co_return co_await client.nextReply(std::chrono::milliseconds(3000));
    }());
    EXPECT_EQ(reply.text, QStringLiteral("@@OK@@"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return statusPanel(3).trimmed() == QLatin1String("1"); }, 3000));
}

// Set up on a Sunday, the calendar's first week begins tomorrow: no week
// holds the working date, so the three services do not listen yet; on the
// first day of that week Refresh (F5) opens them.
TEST_F(FreshServer, AWeekThatBeginsTomorrowServesFromItsFirstDayOnRefresh)
{
    const QDate sunday(2029, 3, 4);
    cc::os::setSystemDate(sunday);
    ASSERT_TRUE(makeServerAndLogIn()) << qPrintable(messageTexts().join(u'|'));
    ASSERT_TRUE(saveOwnInfoCenter(sunday.addDays(1))) << qPrintable(messageTexts().join(u'|'));
    // The load after the save logs in to itself and is told so.
    const QString noWeek = QStringLiteral("Please inform Your INFO-CENTER to Setup your Local Calender !");
    ASSERT_TRUE(QTest::qWaitFor([&] { return messageTexts().contains(noWeek); }, 10000))
        << qPrintable(messageTexts().join(u'|'));
    ASSERT_TRUE(loadEnded());
    for (cc::net::Family kind : kListeningOrder)
        EXPECT_FALSE(listening(kind));
    EXPECT_TRUE(cc::calendar::masterCalendarService()->service().isListening());

    cc::os::setSystemDate(sunday.addDays(1));
    start->mainWindow()->action(QStringLiteral("mnuRefresh"))->trigger();  // F5
    ASSERT_TRUE(QTest::qWaitFor([&] { return listening(cc::net::Family::ClientModule); }, 10000))
        << qPrintable(messageTexts().join(u'|'));
    for (cc::net::Family kind : kListeningOrder)
        EXPECT_TRUE(listening(kind));
}

} // namespace fresh_server_test
