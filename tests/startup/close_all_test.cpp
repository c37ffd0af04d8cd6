// The close-all and the re-listen: listeners closed and opened again on their
// ports, connections accepted earlier kept open with their requests held
// until the files are back (or refused after the hold limit), the client
// command that closes, compacts and comes back, and the guarded menu items.
// A request still running after GiveUpSeconds makes every close-all give up
// with nothing closed, and every caller stops before what was to follow.
#include "calendar/year/CalendarState.h"
#include "MainWindowFixture.h"

#include "db/ServicesGate.h"
#include "net/Delivery.h"
#include "platform/engine/Database.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GroupCommit.h"
#include "platform/engine/Recordset.h"
#include "platform/os/PostedTurn.h"
#include "startup/StartValues.h"
#include "support/AwaitTask.h"
#include "support/ProgramEndForACase.h"
#include "support/TextPrinters.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QFileInfo>
#include <QTcpServer>

#include <optional>
#include <vector>

namespace close_all_test {

using namespace cc::startup;
using namespace cc::startup::test;
using cc::net::LinkReply;

namespace {

class CloseAll : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_EQ(load(), LoadEnd::Listening);
    }

    bool allListening()
    {
        bool all = cc::calendar::masterCalendarService()->service().isListening();
        for (cc::net::Family kind : kListeningOrder)
            all = all && listening(kind);
        return all;
    }
    bool noneListening()
    {
        bool none = !cc::calendar::masterCalendarService()->service().isListening();
        for (cc::net::Family kind : kListeningOrder)
            none = none && !listening(kind);
        return none;
    }

    // A client of the user-ID service, connected before the close-all.
    std::unique_ptr<cc::net::ClientLink> connectedClient()
    {
        auto client = std::make_unique<cc::net::ClientLink>(
            cc::net::FrameCodec(cc::net::makeVersionTag(cc::db::dataSuffix())), kLink4);
        const bool connected = QCoro::waitFor(
            client->connectTo(QStringLiteral("127.0.0.1"), ports.userId, std::chrono::milliseconds(2000)));
        EXPECT_TRUE(connected);
        letEventsRun(20);  // the service takes the connection
        return client;
    }

    // The current database with rows that stay and rows that were deleted.
    qint64 currentDatabaseWithFreeSpace()
    {
        auto db = openMainFamilyFile(currentDatabasePath(), false);
        if (db->tableExists(QStringLiteral("Kept")))
            db->execute(QStringLiteral("DROP TABLE Kept"));
        db->execute(QStringLiteral("CREATE TABLE Kept (Code Text(200))"));
        for (int i = 0; i < 400; ++i)
            db->execute(QStringLiteral("INSERT INTO Kept (Code) VALUES ('%1')").arg(QString(200, QLatin1Char('a' + i % 26))));
        db->execute(QStringLiteral("DELETE FROM Kept WHERE Code NOT LIKE 'a*'"));
        db->close();
        cc::engine::GroupCommit::commitNow(); // the services hold the file open: store the rows now
        return QFileInfo(currentDatabasePath()).size();
    }

    int keptRows()
    {
        auto db = openMainFamilyFile(currentDatabasePath(), false);
        auto rows = db->openRecordset(QStringLiteral("Kept"));
        const int count = rows->recordCount();
        rows->close();
        db->close();
        return count;
    }
};

} // namespace

TEST_F(CloseAll, ClosesTheListenersKeepsTheConnectionsAndHoldsTheirRequests)
{
    auto client = connectedClient();
    QCoro::waitFor(logic->closeAllConnectionsAndDatabases());
    EXPECT_TRUE(noneListening());
    EXPECT_TRUE(client->isConnected());
    EXPECT_TRUE(cc::db::servicesAreClosed());
    EXPECT_EQ(cc::engine::Engine::instance().workspaceCount(), 1);
    EXPECT_TRUE(QFileInfo::exists(mainLocalZotaPath()));
    EXPECT_EQ(face.count(QStringLiteral("progress off")), 2);  // the load's and the close-all's

    // A request on the open connection waits while the files are closed ...
    QCoro::waitFor(client->send(QStringLiteral("@@TESTTCPIP@@link4")));
    const LinkReply meanwhile = QCoro::waitFor(client->nextReply(std::chrono::milliseconds(300)));
    EXPECT_EQ(meanwhile.kind, LinkReply::Kind::TimedOut);

    // ... and is served once the listeners are back on their ports.
    QCoro::waitFor(logic->restartListeners());
    EXPECT_TRUE(allListening());
    EXPECT_FALSE(cc::db::servicesAreClosed());
    const LinkReply served = QCoro::waitFor(client->nextReply(std::chrono::milliseconds(2000)));
    EXPECT_EQ(served.text, QStringLiteral("@@OK@@"));
    EXPECT_EQ(exchange(ports.clientModule, kLink4, QStringLiteral("@@FindMovingControl@@")).text,
              QStringLiteral("@@MovingNotFound@@"));
}

TEST_F(CloseAll, ARequestHeldLongerThanTheLimitIsRefused)
{
    folder.writeSettingsFile("[Server]\nHoldSeconds=0.2\n" + ports.settingsGroup());
    logic.reset();
    logic = std::make_unique<MainWindowLogic>(face);
    logic->setInfoCenterLink(link.function());
    cc::calendar::calendarState().infoCenterLoginPending = true;
    ASSERT_EQ(load(), LoadEnd::Listening);
    auto client = connectedClient();
    QCoro::waitFor(logic->closeAllConnectionsAndDatabases());
    QCoro::waitFor(client->send(QStringLiteral("@@TESTTCPIP@@link4")));
    const LinkReply refused = QCoro::waitFor(client->nextReply(std::chrono::milliseconds(2000)));
    EXPECT_EQ(refused.text,
              QStringLiteral("@@ERRORTESTTCPIP@@The server is closing its databases. Please try again."));
}

TEST_F(CloseAll, TheClientCommandCompactsTheFilesAndTheServicesComeBack)
{
    const qint64 before = currentDatabaseWithFreeSpace();
    auto client = connectedClient();
    cc::net::ClientLink depot(cc::net::FrameCodec(cc::net::makeVersionTag(cc::db::dataSuffix())), kLink4);
    ASSERT_TRUE(QCoro::waitFor(
        depot.connectTo(QStringLiteral("127.0.0.1"), ports.clientModule, std::chrono::milliseconds(2000))));
    QCoro::waitFor(depot.send(QStringLiteral("@@CloseAndRefreshAllDatabasesNow@@")));
    ASSERT_TRUE(waitUntil([&] { return face.count(QStringLiteral("idle")) == 1; }, 5000));
    EXPECT_EQ(link.calls, 2);  // logged in again
    EXPECT_TRUE(allListening());
    EXPECT_TRUE(face.exitCodes.isEmpty());
    EXPECT_EQ(face.calls.filter(QStringLiteral("busy")),
              QStringList{QStringLiteral("busy Preparing to EXIT...and save all your databases in safety-mode.")});
    EXPECT_LT(QFileInfo(currentDatabasePath()).size(), before);
    EXPECT_EQ(keptRows(), 400 / 26 + 1);
    EXPECT_TRUE(client->isConnected());
    EXPECT_TRUE(depot.isConnected());
}

TEST_F(CloseAll, TheClientCommandEndsTheProgramWhenTheSettingsSaySo)
{
    cc::settings::Settings::setValue(QStringLiteral("Server/EndAfterCloseAndRefresh"), true);
    const qint64 before = currentDatabaseWithFreeSpace();
    QCoro::waitFor(logic->closeAndRefreshAllDatabasesNow());
    EXPECT_EQ(face.exitCodes, QList<int>{0});
    EXPECT_TRUE(noneListening());
    EXPECT_LT(QFileInfo(currentDatabasePath()).size(), before);
}

// The program's end deletes the window before it delivers the turns its works
// wait for: a close-all waiting for any of its turns (one per listener closed,
// one per workspace) ends there, touching nothing of the window. Before, the
// turn after the last listener went on to the window's gate, deleted by then
// (a heap use after free, a crash at the end now and then under load).
TEST_F(CloseAll, AtEveryTurnTheWindowGoingAtTheEndEndsTheCloseAllUntouched)
{
    int turn = 0;
    for (;; ++turn) {
        SCOPED_TRACE(turn);
        if (turn > 0) {
            logic = std::make_unique<MainWindowLogic>(face);
            logic->setInfoCenterLink(link.function());
            cc::calendar::calendarState().infoCenterLoginPending = true;
            ASSERT_EQ(load(), LoadEnd::Listening);
        }
        QCoro::Task<bool> closing = logic->closeAllConnectionsAndDatabases();
        // Each delivery of the posted calls gives the close-all one turn.
        for (int given = 0; given < turn && !closing.isReady(); ++given)
            QCoreApplication::sendPostedEvents();
        if (closing.isReady())
            break; // every turn of the close-all has been cut
        {
            const cc::test::ProgramEndForACase endForTheCase;
            cc::os::beginProgramEnd();
            logic.reset();
            for (int round = 0; round < 8 && !closing.isReady(); ++round)
                QCoreApplication::sendPostedEvents();
        }
        ASSERT_TRUE(closing.isReady());
        EXPECT_FALSE(QCoro::waitFor(std::move(closing)));
    }
    // The close-all took its turns for each listener and workspace.
    EXPECT_GE(turn, 5);
}

TEST_F(CloseAll, GuardedItemsFollowTheirPattern)
{
    cc::db::setLoginPassword(QStringLiteral("demo"));
    struct Case {
        const char *name;
        bool calendar;             // a calendar position is known
        QStringList passwords;     // typed into the password window
        cc::ui::Answer question;   // the answer to the closing question
        QStringList boxes;         // the texts shown
        int passwordWindows;
        bool windowOpened;
        bool closedMeanwhile;      // the close-all ran: no listener, and the window may close the files
    };
    const QString notConnected = QStringLiteral("This Module is not well-connected. Unable to BackUp And Restore.");
    const QString question = QStringLiteral("BackUp And Restore Function will close all of your connections and "
                                            "databases.\r\n\r\nDo you want to continue ?");
    const QList<Case> cases{
        {"no calendar: refused before the password", false, {}, cc::ui::Answer::Yes, {notConnected}, 0, false, false},
        {"password cancelled", true, {}, cc::ui::Answer::Yes, {}, 1, false, false},
        {"closing question answered No", true, {QStringLiteral("demo")}, cc::ui::Answer::No, {question}, 1, false, false},
        {"Yes: close-all, window, listeners and log-in again", true, {QStringLiteral("demo")}, cc::ui::Answer::Yes,
         {question}, 1, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        boxes->clear();
        face.itemWindows.clear();
        face.passwordWindows = 0;
        face.passwordAnswers = c.passwords;
        const int loginsBefore = link.calls;
        if (!c.calendar)
            cc::calendar::calendarState().values.position.localPeriodWeek = 0;
        else
            deliverCalendar();
        bool closedMeanwhile = false;
        face.whileItemWindowOpen = [&] { closedMeanwhile = cc::db::servicesCanClose() && noneListening(); };
        boxes->queueAnswer(c.question);
        QCoro::waitFor(logic->menuItemClicked(MenuItem::BackUpAndRestore));
        EXPECT_EQ(messageTexts(), c.boxes);
        EXPECT_EQ(face.passwordWindows, c.passwordWindows);
        EXPECT_EQ(!face.itemWindows.isEmpty(), c.windowOpened);
        EXPECT_EQ(closedMeanwhile, c.closedMeanwhile);
        EXPECT_TRUE(allListening());
        EXPECT_EQ(link.calls, loginsBefore + (c.windowOpened ? 1 : 0));
    }
}

// While the window of a closing item is open no new connection is taken and
// the earlier ones are served. The back-up window's whole-file work closes
// the services for its copies only: a request meanwhile waits until they
// open again, and the pause that does it goes with the window.
TEST_F(CloseAll, EarlierConnectionsAreServedWhileAClosingItemsWindowIsOpen)
{
    cc::db::setLoginPassword(QStringLiteral("demo"));
    struct Case {
        MenuItem item;
        bool fileWork;  // the window closes the services for its files meanwhile
    };
    const QList<Case> cases{{MenuItem::ImportPriceList, false},
                            {MenuItem::SecondarySubRoute, false},
                            {MenuItem::ExportPriceList, false},
                            {MenuItem::BackUpAndRestore, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(menuItemRule(c.item).window.toStdString());
        deliverCalendar();
        face.passwordAnswers = {QStringLiteral("demo")};
        auto client = connectedClient();
        bool listenedMeanwhile = true;
        LinkReply meanwhile;
        std::optional<cc::db::ServicesClosing> closing;
        bool filesClosed = false;
        LinkReply whileClosed;
        LinkReply afterOpened;
        face.whileItemWindowOpen = [&] {
            listenedMeanwhile = !noneListening();
            QCoro::waitFor(client->send(QStringLiteral("@@TESTTCPIP@@link4")));
            meanwhile = QCoro::waitFor(client->nextReply(std::chrono::milliseconds(2000)));
            if (!c.fileWork)
                return;
            closing = QCoro::waitFor(cc::db::closeServicesForFileWork());
            filesClosed = cc::db::servicesAreClosed() && cc::engine::Engine::instance().workspaceCount() == 1;
            QCoro::waitFor(client->send(QStringLiteral("@@TESTTCPIP@@link4")));
            whileClosed = QCoro::waitFor(client->nextReply(std::chrono::milliseconds(300)));
            cc::db::openServicesAfterFileWork();
            afterOpened = QCoro::waitFor(client->nextReply(std::chrono::milliseconds(2000)));
        };
        boxes->queueAnswer(cc::ui::Answer::Yes);
        QCoro::waitFor(logic->menuItemClicked(c.item));
        face.whileItemWindowOpen = {};
        EXPECT_FALSE(listenedMeanwhile);  // no new connection while the window is open
        EXPECT_EQ(meanwhile.text, QStringLiteral("@@OK@@"));
        if (c.fileWork) {
            EXPECT_EQ(closing, cc::db::ServicesClosing::ClosedNow);
            EXPECT_TRUE(filesClosed);
            EXPECT_EQ(whileClosed.kind, LinkReply::Kind::TimedOut);
            EXPECT_EQ(afterOpened.text, QStringLiteral("@@OK@@"));
        }
        EXPECT_FALSE(cc::db::servicesCanClose());
        EXPECT_TRUE(allListening());
    }
}

TEST_F(CloseAll, AListenerThatCannotListenAgainShowsAndRefreshOpensIt)
{
    cc::db::setLoginPassword(QStringLiteral("demo"));
    // How the listeners were closed while a window was open: by the close-all
    // of an export window, or by an import window itself.
    enum class Closing { CloseAll, ByTheWindow };
    struct Case {
        cc::net::Family kind;
        quint16 port;
        int label;  // its panel in the status row
        const char *failed;
        Closing closing;
    };
    const QList<Case> cases{
        {cc::net::Family::UserId, ports.userId, 2, "TN Port Failed", Closing::CloseAll},
        {cc::net::Family::Transaction, ports.transaction, 4, "TR Port Failed", Closing::CloseAll},
        {cc::net::Family::ClientModule, ports.clientModule, 0, "DS Port Failed", Closing::CloseAll},
        {cc::net::Family::MasterCalendar, ports.masterCalendar, 8, "Info-Center Port Failed", Closing::CloseAll},
        {cc::net::Family::Transaction, ports.transaction, 4, "TR Port Failed", Closing::ByTheWindow},
    };
    const auto isListening = [this](cc::net::Family kind) {
        return kind == cc::net::Family::MasterCalendar ? cc::calendar::masterCalendarService()->service().isListening()
                                                       : listening(kind);
    };
    StatusRow &row = logic->statusRow();
    for (const Case &c : cases) {
        SCOPED_TRACE(cc::net::familyName(c.kind));
        const QString design = row.panel(c.label).caption;
        deliverCalendar();
        // Another program takes the port while the window is open.
        QTcpServer other;
        if (c.closing == Closing::CloseAll) {
            face.passwordAnswers = {QStringLiteral("demo")};
            face.whileItemWindowOpen = [&] { ASSERT_TRUE(other.listen(QHostAddress::Any, c.port)); };
            boxes->queueAnswer(cc::ui::Answer::Yes);
            QCoro::waitFor(logic->menuItemClicked(MenuItem::ExportPriceList));
            face.whileItemWindowOpen = {};
        } else {
            logic->listeners().closeAllListeners();
            ASSERT_TRUE(other.listen(QHostAddress::Any, c.port));
            logic->listeners().listenAllAgain();
        }
        EXPECT_FALSE(isListening(c.kind));
        EXPECT_EQ(row.panel(c.label).caption, QLatin1String(c.failed));
        EXPECT_TRUE(row.panel(c.label).highlighted);
        EXPECT_TRUE(row.panel(c.label).note.contains(QString::number(c.port))) << qPrintable(row.panel(c.label).note);

        QCoro::waitFor(logic->refresh());  // the port is still taken
        EXPECT_FALSE(isListening(c.kind));
        EXPECT_EQ(row.panel(c.label).caption, QLatin1String(c.failed));

        other.close();
        const int logins = link.calls;
        QCoro::waitFor(logic->refresh());
        EXPECT_TRUE(allListening());
        EXPECT_EQ(row.panel(c.label).caption, design);
        EXPECT_FALSE(row.panel(c.label).highlighted);
        EXPECT_EQ(link.calls, logins + 1);  // and the log-in, as Refresh does
    }
}

TEST_F(CloseAll, ItemsWithoutCalendarTestAskThePasswordAndOpenTheirWindow)
{
    cc::calendar::calendarState().values.position.localPeriodWeek = 0;
    face.passwordAnswers = {QStringLiteral("demo")};
    QCoro::waitFor(logic->menuItemClicked(MenuItem::Calender));
    EXPECT_EQ(face.passwordWindows, 1);
    EXPECT_EQ(face.itemWindows, QList<MenuItem>{MenuItem::Calender});
    EXPECT_TRUE(allListening());  // no closing for the calendar window

    QCoro::waitFor(logic->menuItemClicked(MenuItem::RecalcCustCreditRemaining));
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("This Module is not well-connected. Unable to Continue.")});
}

TEST_F(CloseAll, ExitInNormalModeReturnsToTheLogInPanel)
{
    boxes->queueAnswer(cc::ui::Answer::Cancel);
    EXPECT_TRUE(cc::test::awaitTask(logic->exitClicked()));
    EXPECT_TRUE(logic->exitCancel());
    EXPECT_EQ(face.count(QStringLiteral("unload")), 0);

    startValues().PanelFirstShowing = true;
    boxes->queueAnswer(cc::ui::Answer::OK);
    EXPECT_FALSE(cc::test::awaitTask(logic->exitClicked()));
    EXPECT_FALSE(startValues().PanelFirstShowing);
    EXPECT_EQ(face.calls.mid(face.calls.size() - 2),
              (QStringList{QStringLiteral("login panel"), QStringLiteral("unload")}));
    // The unload runs the exit once more: it only clears the re-entry flag.
    EXPECT_TRUE(logic->exitReentry());
    EXPECT_FALSE(cc::test::awaitTask(logic->exitClicked()));
    EXPECT_FALSE(logic->exitReentry());
    EXPECT_EQ(messageTexts(), QStringList(2, QStringLiteral("Are you sure to Exit this Server ?")));
    EXPECT_TRUE(allListening());
}

TEST_F(CloseAll, ExitWithTheLogInBypassEndsTheProgram)
{
    cc::db::computerSetup().ShowMasterServer = 1;
    const qint64 before = currentDatabaseWithFreeSpace();

    boxes->queueAnswer(cc::ui::Answer::Cancel);  // Cancel: the end at once, nothing closed or compacted
    EXPECT_TRUE(cc::test::awaitTask(logic->exitClicked()));
    EXPECT_EQ(face.exitCodes, QList<int>{0});
    EXPECT_TRUE(allListening());
    EXPECT_EQ(QFileInfo(currentDatabasePath()).size(), before);

    face.exitCodes.clear();
    boxes->queueAnswer(cc::ui::Answer::OK);
    EXPECT_TRUE(cc::test::awaitTask(logic->exitClicked()));
    ASSERT_TRUE(waitUntil([&] { return !face.exitCodes.isEmpty(); }, 5000));
    EXPECT_EQ(face.exitCodes, QList<int>{0});
    EXPECT_TRUE(noneListening());
    EXPECT_LT(QFileInfo(currentDatabasePath()).size(), before);
    EXPECT_EQ(messageTexts(), QStringList(2, QStringLiteral("Do you want to Refresh 'Database'?")));
}

namespace {

// A request of the transaction service that holds a handle of the current
// database and keeps running until the test releases it; its reply says
// whether the handle was still open and readable then.
class CloseAllWithARunningRequest : public CloseAll {
protected:
    static constexpr std::chrono::milliseconds kGiveUp{300};

    void SetUp() override
    {
        CloseAll::SetUp();
        cc::settings::Settings::setValue(QStringLiteral("Net/GiveUpSeconds"), 0.3);
        release.setSingleShot(true);
        installHoldingCommand();
    }

    // A new main window, loaded, with the holding command.
    void freshWindow()
    {
        logic.reset();
        logic = std::make_unique<MainWindowLogic>(face);
        logic->setInfoCenterLink(link.function());
        cc::calendar::calendarState().infoCenterLoginPending = true;
        ASSERT_EQ(load(), LoadEnd::Listening);
        installHoldingCommand();
    }

    void installHoldingCommand()
    {
        auto table = std::make_shared<cc::net::DispatchTable>();
        table->add(QStringLiteral("@@HOLDREQUEST@@"), 1,
                   [this](cc::net::ConnectionPtr connection, QString) -> QCoro::Task<> {
                       auto database = openMainFamilyFile(currentDatabasePath(), false);
                       ++running;
                       co_await qCoro(&release).waitForTimeout();
                       QString state = QStringLiteral("closed");
                       try {
                           if (database->isOpen() && !database->tableNames().isEmpty())
                               state = QStringLiteral("open");
                       } catch (const std::exception &) {
                       }
                       --running;
                       co_await cc::net::singleSend(connection, QStringLiteral("@@HELD@@") + state);
                   });
        logic->listeners().service(cc::net::Family::Transaction)
            .setDispatchTable(logic->listeners().gate().guarded(*table));
    }

    // Starts the request and waits until it holds its handle.
    void holdARequest()
    {
        release.start(60000);
        holder = std::make_unique<cc::net::ClientLink>(
            cc::net::FrameCodec(cc::net::makeVersionTag(cc::db::dataSuffix())), kLink1);
        ASSERT_TRUE(QCoro::waitFor(
            holder->connectTo(QStringLiteral("127.0.0.1"), ports.transaction, std::chrono::milliseconds(2000))));
        QCoro::waitFor(holder->send(QStringLiteral("@@HOLDREQUEST@@")));
        ASSERT_TRUE(waitUntil([&] { return running == 1; }, 3000));
    }

    // Lets the request end; its reply.
    QString releaseTheRequest()
    {
        release.start(0);
        return QCoro::waitFor(holder->nextReply(std::chrono::milliseconds(3000))).text;
    }

    QString abandonedBox() const { return closeAllAbandonedText(1, kGiveUp); }

    QTimer release;
    int running = 0;
    std::unique_ptr<cc::net::ClientLink> holder;
};

} // namespace

TEST_F(CloseAllWithARunningRequest, IsAbandonedWithEverythingOpenAndALaterCloseSucceeds)
{
    auto waiting = connectedClient();
    ASSERT_NO_FATAL_FAILURE(holdARequest());

    // A request sent once the close-all has begun waits at the gate.
    bool closed = true;
    auto close = [&]() -> QCoro::Task<> { closed = co_await logic->closeAllConnectionsAndDatabases(); };
    auto closing = close();
    QCoro::waitFor(waiting->send(QStringLiteral("@@TESTTCPIP@@link4")));
    QCoro::waitFor(std::move(closing));

    EXPECT_FALSE(closed);
    EXPECT_TRUE(allListening());
    EXPECT_FALSE(logic->listeners().gate().isClosed());
    EXPECT_FALSE(cc::db::servicesAreClosed());
    EXPECT_EQ(messageTexts(), QStringList{abandonedBox()});
    EXPECT_EQ(abandonedBox(), QStringLiteral("The databases were not closed: 1 request was still running after 0.3 "
                                             "seconds. The services stay open; Refresh or the next close tries again."));
    // The request held at the gate and a new connection are served.
    EXPECT_EQ(QCoro::waitFor(waiting->nextReply(std::chrono::milliseconds(2000))).text, QStringLiteral("@@OK@@"));
    EXPECT_EQ(exchange(ports.userId, kLink4, QStringLiteral("@@TESTTCPIP@@link4")).text, QStringLiteral("@@OK@@"));
    // Nothing was closed under the running request.
    EXPECT_EQ(releaseTheRequest(), QStringLiteral("@@HELD@@open"));

    // With no request running the next close-all closes everything.
    closed = QCoro::waitFor(logic->closeAllConnectionsAndDatabases());
    EXPECT_TRUE(closed);
    EXPECT_TRUE(noneListening());
    EXPECT_TRUE(cc::db::servicesAreClosed());
    EXPECT_EQ(cc::engine::Engine::instance().workspaceCount(), 1);
    QCoro::waitFor(logic->restartListeners());
    EXPECT_TRUE(allListening());
}

TEST_F(CloseAllWithARunningRequest, NoCallerGoesOnAfterAnAbandonedCloseAndTheNextTryDoes)
{
    cc::db::setLoginPassword(QStringLiteral("demo"));
    const QString backUpQuestion = QStringLiteral("BackUp And Restore Function will close all of your connections "
                                                  "and databases.\r\n\r\nDo you want to continue ?");
    struct Case {
        const char *name;
        std::function<void()> arrange;
        std::function<void()> run;       // the caller, run to its end
        std::function<void()> tryAgain;  // what runs it again
        QStringList boxesBefore;         // shown before the close-all begins
        bool compacts;                   // the caller compacts after the close
        QList<int> exitCodes;            // the caller ends the program after the close
        bool opensWindow;                // the caller opens a window on the closed files
    };
    auto clientCommand = [&] { QCoro::waitFor(logic->closeAndRefreshAllDatabasesNow()); };
    auto exitWithBypass = [&] {
        boxes->queueAnswer(cc::ui::Answer::OK);
        EXPECT_TRUE(cc::test::awaitTask(logic->exitClicked()));
        EXPECT_TRUE(waitUntil([&] { return !logic->closing() || !face.exitCodes.isEmpty(); }, 5000));
    };
    auto backUp = [&] {
        face.passwordAnswers = {QStringLiteral("demo")};
        boxes->queueAnswer(cc::ui::Answer::Yes);
        QCoro::waitFor(logic->menuItemClicked(MenuItem::BackUpAndRestore));
    };
    const QString refreshQuestion = QStringLiteral("Do you want to Refresh 'Database'?");
    const QList<Case> cases{
        {"the client command: compacts, then the services come back; Refresh tries again", [] {}, clientCommand,
         [&] { QCoro::waitFor(logic->refresh()); }, {}, true, {}, false},
        {"the client command that ends the program", [] {
             cc::settings::Settings::setValue(QStringLiteral("Server/EndAfterCloseAndRefresh"), true);
         },
         clientCommand, clientCommand, {}, true, {0}, false},
        {"the exit with the log-in bypass: compacts and ends",
         [] { cc::db::computerSetup().ShowMasterServer = 1; }, exitWithBypass, exitWithBypass,
         {refreshQuestion}, true, {0}, false},
        {"the back-up menu item: its window on the closed files", [] {}, backUp, backUp, {backUpQuestion}, false,
         {}, true},
    };
    // The compaction after a close-all ends by half the hold limit after the
    // close: a limit that leaves a busy machine time to compact (each case's
    // window takes it up).
    cc::settings::Settings::setValue(QStringLiteral("Server/HoldSeconds"), 60);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cc::settings::Settings::setValue(QStringLiteral("Server/EndAfterCloseAndRefresh"), false);
        cc::db::computerSetup().ShowMasterServer = 0;
        ASSERT_NO_FATAL_FAILURE(freshWindow());
        c.arrange();
        const qint64 before = currentDatabaseWithFreeSpace();
        ASSERT_NO_FATAL_FAILURE(holdARequest());
        boxes->clear();
        face.calls.clear();
        face.exitCodes.clear();
        face.itemWindows.clear();

        c.run();
        EXPECT_EQ(messageTexts(), c.boxesBefore + QStringList{abandonedBox()});
        EXPECT_FALSE(logic->closing());
        EXPECT_TRUE(allListening());
        EXPECT_TRUE(face.exitCodes.isEmpty());
        EXPECT_TRUE(face.itemWindows.isEmpty());
        EXPECT_EQ(QFileInfo(currentDatabasePath()).size(), before);
        if (c.compacts) {  // the busy window is usable again
            EXPECT_EQ(face.calls.filter(QStringLiteral("idle")), QStringList{QStringLiteral("idle")});
        }
        EXPECT_EQ(releaseTheRequest(), QStringLiteral("@@HELD@@open"));

        // Once the request has ended, the next try goes all the way.
        c.tryAgain();
        if (c.compacts) {
            EXPECT_LT(QFileInfo(currentDatabasePath()).size(), before);
        }
        // As vectors: comparing two empty QList<int> of which one holds a buffer hands
        // a null pointer to memcmp.
        EXPECT_EQ(std::vector<int>(face.exitCodes.cbegin(), face.exitCodes.cend()),
                  std::vector<int>(c.exitCodes.cbegin(), c.exitCodes.cend()));
        EXPECT_EQ(!face.itemWindows.isEmpty(), c.opensWindow);
        EXPECT_EQ(keptRows(), 400 / 26 + 1);
    }
}

} // namespace close_all_test
