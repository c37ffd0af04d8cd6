// The main window's load on a set-up server: what each answer of the
// info-center leads to, the order of the three listeners and the tables they
// serve, Refresh, and the checks of a computer that is its own info-center.
#include "calendar/year/CalendarState.h"
#include "MainWindowFixture.h"

#include "calendar/closing/ClosingStatus.h"
#include "platform/engine/Database.h"
#include "net/Family.h"
#include "startup/InfoCenterChecks.h"
#include "startup/StartValues.h"
#include "startup/StatusRow.h"
#include "startup/UnattendedCalendar.h"
#include "startup/UnattendedMainWindow.h"
#include "support/TextPrinters.h"

#include <QTcpServer>

namespace main_window_load_test {

using namespace cc::startup;
using namespace cc::startup::test;
using cc::calendar::LinkOutcome;
using cc::net::LinkReply;

namespace {

using MainWindowLoad = MainWindowFixture;
using UnattendedRefresh = ServerFolderFixture;

// The order is user-ID, transaction, client-module, and tests below index their expectations by
// it. The array type fixes the size at three, so a listening order of another length would not
// compile here.
const std::array<cc::net::Family, 3> kAll = kListeningOrder;

} // namespace

TEST_F(MainWindowLoad, ACalendarFromTheInfoCenterOpensTheThreeServicesOnTheirPorts)
{
    // The tag is padded with blanks. The caption expected below, "Version : 1.1.614", shows that
    // both the leading ZCC and the padding are dropped for display.
    startValues().versionTag = QStringLiteral("ZCC1.1.614          ");
    EXPECT_EQ(load(), LoadEnd::Listening);
    for (cc::net::Family kind : kAll) {
        EXPECT_TRUE(listening(kind));
        EXPECT_EQ(logic->listeners().service(kind).port(), portOf(kind));
    }
    EXPECT_EQ(link.calls, 1);
    // A load that got a calendar leaves the link state at 10; the loads without one, further down,
    // leave it at 1.
    EXPECT_EQ(logic->linkState(), 10);
    EXPECT_FALSE(cc::calendar::calendarState().infoCenterLoginPending);
    // An assertion that ends the test, because the next line goes through this pointer.
    ASSERT_NE(cc::calendar::masterCalendarService(), nullptr);
    EXPECT_EQ(cc::calendar::masterCalendarService()->port(), ports.masterCalendar);
    // The whole list is compared, so it checks the order of the window calls and also that no
    // "show" and no "calendar window" came between them.
    EXPECT_EQ(face.calls, (QStringList{QStringLiteral("pictures"), QStringLiteral("caption Version : 1.1.614"),
                                       QStringLiteral("progress off"), QStringLiteral("auto-start off"),
                                       QStringLiteral("position"), QStringLiteral("ended")}));
}

TEST_F(MainWindowLoad, EachServiceAnswersWithItsOwnTableAndPassword)
{
    // The exchanges below need open ports, so a load that ends otherwise ends the test here.
    ASSERT_EQ(load(), LoadEnd::Listening);
    struct Case {
        cc::net::Family kind;
        QString password;
        QString request;
        LinkReply::Kind kindOfReply;
        QString reply;
    };
    // Name and password are padded to 15 characters each and two blanks follow, so the command
    // starts after 15 + 15 + 2 = 32 characters.
    const QString identity = QStringLiteral("WS1").leftJustified(15) + QStringLiteral("pw").leftJustified(15) + "  ";
    // Two refusals are told apart. A wrong word inside @@TESTTCPIP@@ is still answered with text,
    // @@WrongPassword@@, by the service's table; a wrong password of the link itself gives the
    // kind InvalidPassword with an empty text, even for a request that is answered under the right
    // one.
    const QList<Case> cases{
        {cc::net::Family::UserId, kLink4, QStringLiteral("@@TESTTCPIP@@link4"), LinkReply::Kind::Text, QStringLiteral("@@OK@@")},
        {cc::net::Family::UserId, kLink4, QStringLiteral("@@TESTTCPIP@@other"), LinkReply::Kind::Text,
         QStringLiteral("@@WrongPassword@@")},
        {cc::net::Family::Transaction, kLink1, identity + QStringLiteral("@@TEST@@"), LinkReply::Kind::Text,
         QStringLiteral("@@NoTCP@@")},
        {cc::net::Family::ClientModule, kLink4, QStringLiteral("@@FindMovingControl@@D1"), LinkReply::Kind::Text,
         QStringLiteral("@@MovingNotFound@@")},
        // The transaction service takes module 1's password, the others module 4's.
        {cc::net::Family::Transaction, kLink4, identity + QStringLiteral("@@TEST@@"), LinkReply::Kind::InvalidPassword, {}},
        {cc::net::Family::UserId, kLink1, QStringLiteral("@@TESTTCPIP@@link4"), LinkReply::Kind::InvalidPassword, {}},
        {cc::net::Family::ClientModule, QStringLiteral("LINK4"), QStringLiteral("@@FindMovingControl@@"),
         LinkReply::Kind::InvalidPassword, {}},
    };
    for (const Case &c : cases) {
        const LinkReply reply = exchange(portOf(c.kind), c.password, c.request);
        EXPECT_EQ(reply.kind, c.kindOfReply) << qPrintable(c.request);
        EXPECT_EQ(reply.text, c.reply) << qPrintable(c.request);
    }
    // Port, password and request are those of the first case, which was answered @@OK@@, so the
    // version tag alone accounts for the different reply.
    const LinkReply wrongVersion =
        exchange(ports.userId, kLink4, QStringLiteral("@@TESTTCPIP@@link4"), QStringLiteral("XYZ9.9.9"));
    EXPECT_EQ(wrongVersion.kind, LinkReply::Kind::WrongVersion);
}

TEST_F(MainWindowLoad, WithoutACalendarNoServiceListensAndTheWindowShows)
{
    struct Case {
        LinkOutcome outcome;
        LoadEnd end;
        bool loadGoesOn;  // steps 14 to 17 run
    };
    // The first three outcomes end alike: the load runs on without a calendar. A refusal breaks it
    // off earlier, which shows below as a missing "position" call.
    const QList<Case> cases{
        {LinkOutcome::NoAnswer, LoadEnd::NoCalendar, true},
        {LinkOutcome::ConnectFailed, LoadEnd::NoCalendar, true},
        {LinkOutcome::WrongVersion, LoadEnd::NoCalendar, true},
        {LinkOutcome::Refused, LoadEnd::Refused, false},
    };
    for (const Case &c : cases) {
        face.calls.clear();
        // The load leaves this flag false, so each case sets it again; otherwise the check after
        // the load would pass on what the case before left.
        cc::calendar::calendarState().infoCenterLoginPending = true;
        link.outcomes = {c.outcome};
        // A value other than zero is planted so that the zero expected after the load proves that
        // the load cleared the position.
        cc::calendar::calendarState().values.position.localPeriodWeek = 3;
        EXPECT_EQ(load(), c.end);
        for (cc::net::Family kind : kAll)
            EXPECT_FALSE(listening(kind));
        EXPECT_EQ(cc::calendar::calendarState().values.position.localPeriodWeek, 0);
        EXPECT_FALSE(cc::calendar::calendarState().infoCenterLoginPending);
        EXPECT_EQ(logic->linkState(), 1);
        EXPECT_EQ(face.count(QStringLiteral("show")), 1);
        EXPECT_EQ(face.count(QStringLiteral("position")), c.loadGoesOn ? 1 : 0);
    }
}

TEST_F(MainWindowLoad, APortInUseLeavesTheServicesAfterItClosedAndTheStatusRowNamesEach)
{
    struct Case {
        cc::net::Family held;
        // The captions of the user-ID, transaction and client-module label panels.
        std::array<const char *, 3> shown;
    };
    const Case cases[] = {
        {cc::net::Family::UserId, {"TN Port Failed", "TR Port Closed", "DS Port Closed"}},
        {cc::net::Family::Transaction, {"TN Connection", "TR Port Failed", "DS Port Closed"}},
        {cc::net::Family::ClientModule, {"TN Connection", "TR Connection", "DS Port Failed"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(cc::net::familyName(c.held));
        // Refresh at the end of each pass leaves the three services listening, so the next case
        // starts with a new logic. The link belongs to the logic and has to be set on it again.
        logic = std::make_unique<MainWindowLogic>(face);
        logic->setInfoCenterLink(link.function());
        // The port must be taken before the load runs, since the load is what tries to listen on
        // it.
        QTcpServer holder;
        ASSERT_TRUE(holder.listen(QHostAddress::Any, portOf(c.held)));
        EXPECT_EQ(load(), LoadEnd::ListenFailed);
        const StatusRow &row = logic->statusRow();
        // Services before this index listen, the one at it failed, and those after it stay closed.
        // With the transaction port held it is 1: user-ID (0) shows "Connection", transaction (1)
        // "Port Failed", client-module (2) "Port Closed", and the last two are highlighted.
        const std::size_t failed = listeningIndex(c.held);
        for (std::size_t i = 0; i < kAll.size(); ++i) {
            const int label = serviceLabelPanel(kAll[i]);
            EXPECT_EQ(listening(kAll[i]), i < failed) << i;
            EXPECT_EQ(row.panel(label).caption, QLatin1String(c.shown[i])) << i;
            EXPECT_EQ(row.panel(label).highlighted, i >= failed) << i;
            // Each port that does not listen is named in its panel's note.
            EXPECT_EQ(row.panel(label).note.contains(QString::number(portOf(kAll[i]))), i >= failed) << i;
        }

        // Refresh opens the service, and those the load skipped after it, once
        // the port is free.
        holder.close();
        // The refresh is a coroutine; waitFor runs the event loop until it has finished, so the
        // checks after it see its result. The row is still the same reference, as the logic is not
        // replaced within a pass.
        QCoro::waitFor(logic->refresh());
        for (cc::net::Family kind : kAll) {
            EXPECT_TRUE(listening(kind));
            const StatusRow::Panel &label = row.panel(serviceLabelPanel(kind));
            EXPECT_TRUE(label.caption.endsWith(QLatin1String(" Connection"))) << qPrintable(label.caption);
            EXPECT_FALSE(label.highlighted);
            EXPECT_TRUE(label.note.isEmpty());
        }
    }
}

TEST_F(UnattendedRefresh, OpensAServiceThatCouldNotListenAgainAfterTheCloseAll)
{
    // A short interval, set before the window starts: the wait of 5000 ms at the end then spans
    // about 25 intervals of 200 ms.
    cc::settings::Settings::setValue(QStringLiteral("Unattended/RefreshSeconds"), 0.2);
    // Declared before the window, so that it outlives the callback that holds it by reference.
    QList<int> exitCodes;
    UnattendedMainWindow window([&exitCodes](int code) { exitCodes << code; });
    window.logic().setInfoCenterLink(link.function());
    QCoro::waitFor(window.start());
    ServiceListeners &listeners = window.logic().listeners();
    ASSERT_TRUE(listeners.isListening(cc::net::Family::Transaction));

    // Another program takes the transaction port while the client command's
    // close-all has it closed.
    listeners.closeListener(cc::net::Family::Transaction);
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::Any, ports.transaction));
    // The close-all opens the services in their order again: user-ID comes before the held port
    // and succeeds, transaction does not.
    QCoro::waitFor(window.logic().closeAndRefreshAllDatabasesNow());
    EXPECT_TRUE(listeners.isListening(cc::net::Family::UserId));
    EXPECT_FALSE(listeners.isListening(cc::net::Family::Transaction));

    other.close();
    // The test calls no refresh after freeing the port; the window has to open the service by
    // itself while waitUntil waits.
    EXPECT_TRUE(waitUntil([&] { return listeners.isListening(cc::net::Family::Transaction); }, 5000));
    // A port that could not be opened must not end the unattended program.
    EXPECT_TRUE(exitCodes.isEmpty());
}

TEST_F(MainWindowLoad, RefreshLogsInAgainWhileListeningAndLoadsAgainOtherwise)
{
    // One outcome for each log-in, in order: the first load gets no answer, the refresh after it
    // gets the calendar.
    link.outcomes = {LinkOutcome::NoAnswer, LinkOutcome::CalendarArrived};
    EXPECT_EQ(load(), LoadEnd::NoCalendar);
    EXPECT_EQ(face.count(QStringLiteral("pictures")), 1);

    QCoro::waitFor(logic->refresh());  // not listening: the whole load again
    EXPECT_EQ(face.count(QStringLiteral("pictures")), 2);
    EXPECT_EQ(link.calls, 2);
    for (cc::net::Family kind : kAll)
        EXPECT_TRUE(listening(kind));

    QCoro::waitFor(logic->refresh());  // listening: the log-in only
    // The "pictures" call marks a whole load. It stays at 2 while the log-ins rise to 3, which
    // tells a log-in alone from a load.
    EXPECT_EQ(face.count(QStringLiteral("pictures")), 2);
    EXPECT_EQ(link.calls, 3);
    for (cc::net::Family kind : kAll)
        EXPECT_TRUE(listening(kind));
}

TEST_F(MainWindowLoad, OnItsOwnInfoCenterAMissingYearCalendarOpensTheCalendarWindow)
{
    link.ownAddress = QStringLiteral("127.0.0.1");
    // An answer unlike the 1 expected at the end, so that calendarSaved() is seen to return what
    // the window answered.
    face.calendarAnswer = 5;
    EXPECT_EQ(load(), LoadEnd::Listening);
    EXPECT_EQ(face.count(QStringLiteral("calendar window")), 1);
    EXPECT_EQ(logic->calendarSaved(), 5);
    const qsizetype shown = face.calls.indexOf(QStringLiteral("show"));
    // indexOf gives -1 for a missing call, and -1 would pass the comparison below; this check
    // rules that out.
    ASSERT_GE(shown, 0);
    EXPECT_LT(shown, face.calls.indexOf(QStringLiteral("calendar window")));

    // With the year's calendar in MainZOTA the window is not needed.
    makeUnattendedCalendar(cc::os::ProgramClock::today());
    face.calls.clear();
    cc::calendar::calendarState().infoCenterLoginPending = true;
    EXPECT_EQ(load(), LoadEnd::Listening);
    EXPECT_EQ(face.count(QStringLiteral("calendar window")), 0);
    EXPECT_EQ(logic->calendarSaved(), 1);
}

TEST_F(MainWindowLoad, OnItsOwnInfoCenterAClosingBehindTheDateIsAskedFor)
{
    link.ownAddress = QStringLiteral("127.0.0.1");
    // With the year's calendar in place the calendar window is not opened, which leaves the
    // closing question as what this load meets.
    makeUnattendedCalendar(cc::os::ProgramClock::today());
    const QDate today = cc::os::ProgramClock::today();

    // No: the program ends, nothing listens.
    link.outcomes = {LinkOutcome::CalendarArrived};
    // The fixture's link is awaited first so that link.calls keeps counting; the closing status is
    // then written as if it had come with the calendar.
    logic->setInfoCenterLink([this, today]() -> QCoro::Task<cc::calendar::LinkResult> {
        co_await link.function()();
        cc::calendar::calendarState().closing.closingDateEnd = today.addDays(-5);
        cc::calendar::calendarState().closing.noClosingStatus = false;
        co_return cc::calendar::LinkResult{LinkOutcome::CalendarArrived, {}};
    });
    // No answer is queued for the message box, and the load ends the program with code 1.
    EXPECT_EQ(load(), LoadEnd::ProgramEnded);
    EXPECT_EQ(face.exitCodes, QList<int>{1});
    EXPECT_FALSE(listening(cc::net::Family::UserId));
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_TRUE(messageTexts().first().startsWith(QStringLiteral("Next Closing-Date as Milestone is ")));

    // Yes: the date moves to the day after the closing and the load runs again.
    boxes->clear();
    face.calls.clear();
    cc::calendar::calendarState().infoCenterLoginPending = true;
    boxes->queueAnswer(cc::ui::Answer::Yes);
    EXPECT_EQ(load(), LoadEnd::Listening);
    // The closing ends at today - 5 and the clock moves to the day after it, today - 4, which is
    // no longer behind.
    EXPECT_EQ(cc::os::ProgramClock::today(), today.addDays(-4));
    // Both runs count: the one that asked and the one after the date moved.
    EXPECT_EQ(face.count(QStringLiteral("pictures")), 2);
    // The count was not reset after the first half: one log-in belongs to the load answered No,
    // one to the load answered Yes.
    EXPECT_EQ(link.calls, 2);  // the run again does not log in again
}

TEST(InfoCenterChecks, QuestionsAboutTheComputerDate)
{
    cc::calendar::ClosingStatus closing;
    closing.closingDateEnd = QDate(2026, 3, 10);
    closing.reportDateStart = QDate(2026, 3, 2);
    const QDate today(2026, 3, 20);

    // The second argument is the date that is judged; the third appears in the text as the
    // Computer-Date. The closing ends on 10 March, so 12 March lies past the day after it and the
    // question offers 11 March.
    const auto behind = closingDateQuestion(closing, QDate(2026, 3, 12), today);
    ASSERT_TRUE(behind.has_value());
    EXPECT_EQ(behind->newDate, QDate(2026, 3, 11));
    EXPECT_EQ(behind->text, QStringLiteral("Next Closing-Date as Milestone is 10 Mar 2026,\r\n"
                                           "and your Computer-Date is 20 Mar 2026.\r\n"
                                           "You must 'CLOSE' it first to continue.\r\n\r\n"
                                           "Do you want to 'CLOSE' and 'adjust' your Computer-Date ?\r\n\r\n"
                                           "Select 'Yes' to 'CLOSE' and 'adjust' your Computer-Date, or \r\n"
                                           "       ' No' to terminate ZUK-System."));
    // The day right after the closing is still in order, so 11 March raises no question.
    EXPECT_FALSE(closingDateQuestion(closing, QDate(2026, 3, 11), today).has_value());

    closing.noClosingStatus = true;  // no closing status: no closing question
    EXPECT_FALSE(closingDateQuestion(closing, QDate(2026, 3, 12), today).has_value());

    // A date before the report's start on 2 March is asked about even though noClosingStatus is
    // still set. The offered date is that start, and the text names 1 March as the last closing.
    const auto before = closingDateQuestion(closing, QDate(2026, 3, 1), today);
    ASSERT_TRUE(before.has_value());
    EXPECT_EQ(before->newDate, QDate(2026, 3, 2));
    EXPECT_EQ(before->text, QStringLiteral("Last Closing-Date was 01 Mar 2026\r\n"
                                           "Your Computer-Date is 20 Mar 2026\r\n\r\n"
                                           "Select 'Yes' to adjust computer-date to 02 Mar 2026 or \r\n"
                                           "       ' No' to terminate ZUK-System."));
    // The same date raises no question with a default-made status.
    EXPECT_FALSE(closingDateQuestion(cc::calendar::ClosingStatus{}, QDate(2026, 3, 1), today).has_value());
}

TEST(InfoCenterChecks, TheYearTableOfTheMonthCalendar)
{
    EXPECT_EQ(yearTableName(QDate(2026, 6, 1)), QStringLiteral("Year2026"));
    EXPECT_EQ(yearTableName(QDate(2024, 12, 30)), QStringLiteral("Year2025"));  // week 1 of 2025
    EXPECT_EQ(yearTableName(QDate(2026, 12, 30)), QStringLiteral("Year2026"));  // week 53 of 2026
    // 2 January 2027 lies in ISO week 53 of 2026, yet its table is Year2027. The ISO week's year
    // therefore cannot simply replace the calendar year: it decides for 30 December 2024, but not
    // here.
    EXPECT_EQ(yearTableName(QDate(2027, 1, 2)), QStringLiteral("Year2027"));
}

} // namespace main_window_load_test
