// Fixture of the main window's tests: a program folder set up as the module's
// server (module 4 at 127.0.0.1 is the info-center), ports of its own, short
// limits, a window face that records what the logic asks of it, and a
// scripted info-center link that can deliver a calendar position.
#pragma once

#include "calendar/year/CalendarState.h"
#include "calendar/service/MasterCalendarService.h"
#include "db/DatabaseFiles.h"
#include "db/ServicesGate.h"
#include "net/ClientLink.h"
#include "platform/os/SystemCalls.h"
#include "startup/ComputerSetupRows.h"
#include "startup/MainWindowLogic.h"

#include "startup/StartUpTestFolder.h"
#include "startup/TestPorts.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QDeadlineTimer>

#include <deque>

namespace cc::startup::test {

// Lets the event loop run until the condition holds or the time is up.
inline bool waitUntil(const std::function<bool()> &condition, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoro::waitFor(QCoro::sleepFor(std::chrono::milliseconds(10)));
    }
    return true;
}

inline void letEventsRun(int ms)
{
    QCoro::waitFor(QCoro::sleepFor(std::chrono::milliseconds(ms)));
}

inline const QString kLink4 = QStringLiteral("link4");
inline const QString kLink1 = QStringLiteral("link1");

class RecordingFace : public MainWindowFace {
public:
    QStringList calls;
    int calendarAnswer = 5;
    QList<MenuItem> itemWindows;
    std::function<void()> whileItemWindowOpen;
    QList<int> exitCodes;
    QStringList passwordAnswers;
    std::unique_ptr<UnattendedPasswordPrompt> prompt;
    int passwordWindows = 0;

    void loadPictures() override { calls << QStringLiteral("pictures"); }
    void setVersionCaption(const QString &caption) override { calls << QStringLiteral("caption ") + caption; }
    void disableAutoStartItem() override { calls << QStringLiteral("auto-start off"); }
    void unloadProgressWindow() override { calls << QStringLiteral("progress off"); }
    void showMainWindow() override { calls << QStringLiteral("show"); }
    void restoreScreenPosition() override { calls << QStringLiteral("position"); }
    void loadEnded(LoadEnd) override { calls << QStringLiteral("ended"); }
    QCoro::Task<int> showCalendarWindow() override
    {
        calls << QStringLiteral("calendar window");
        co_return calendarAnswer;
    }
    QCoro::Task<> showItemWindow(MenuItem item) override
    {
        calls << QStringLiteral("window ") + menuItemRule(item).window;
        itemWindows << item;
        if (whileItemWindowOpen)
            whileItemWindowOpen();
        co_return;
    }
    PasswordPrompt &passwordPrompt() override
    {
        ++passwordWindows;
        prompt = std::make_unique<UnattendedPasswordPrompt>(passwordAnswers, [](const QString &) {});
        return *prompt;
    }
    void setBusy(const QString &caption) override { calls << QStringLiteral("busy ") + caption; }
    void setIdle(const QStringList &notDone) override
    {
        calls << (notDone.isEmpty() ? QStringLiteral("idle")
                                    : QStringLiteral("idle, not done: ") + notDone.join(QStringLiteral("; ")));
    }
    void showLoginPanel() override { calls << QStringLiteral("login panel"); }
    void unloadMainWindow() override { calls << QStringLiteral("unload"); }
    void endProgram(int exitCode) override
    {
        calls << QStringLiteral("end %1").arg(exitCode);
        exitCodes << exitCode;
    }

    int count(const QString &call) const { return int(calls.count(call)); }
};

// A calendar position as the calendar arrival leaves it: week 2 of period 3,
// and the module map with the link passwords of modules 1 and 4.
inline void deliverCalendar(const QString &ownAddress = QStringLiteral("127.0.0.1"))
{
    calendar::CalendarState &state = calendar::calendarState();
    state.values.position.localPeriodWeek = 2;
    state.values.position.localPeriodMonth = 3;
    state.values.position.startDate = state.workingDate;
    state.values.position.endDate = state.workingDate.addDays(6);
    state.values.currentPeriodWeeks[0].periodCode = QStringLiteral("20260301");
    state.values.currentPeriodWeeks[1].periodCode = QStringLiteral("20260302");
    state.links.storeItem(1, u"10.0.0.1", kLink1);
    state.links.storeItem(4, ownAddress, kLink4);
}

// The info-center link of the tests: each log-in takes the next outcome (the
// last one repeats); CalendarArrived delivers the calendar first.
class ScriptedLink {
public:
    std::deque<calendar::LinkOutcome> outcomes{calendar::LinkOutcome::CalendarArrived};
    int calls = 0;
    QString ownAddress = QStringLiteral("192.168.7.7");  // not this computer: no info-center checks

    MainWindowLogic::InfoCenterLink function()
    {
        return [this]() -> QCoro::Task<calendar::LinkResult> {
            ++calls;
            const calendar::LinkOutcome outcome = outcomes.front();
            if (outcomes.size() > 1)
                outcomes.pop_front();
            if (outcome == calendar::LinkOutcome::CalendarArrived)
                deliverCalendar(ownAddress);
            co_return calendar::LinkResult{outcome, QString()};
        };
    }
};

// A program folder set up as the module's server, with ports of its own and
// short limits; the calendar values and the program clock as at start.
class ServerFolderFixture : public StartUpTestFolder {
protected:
    void SetUp() override
    {
        StartUpTestFolder::SetUp();
        ports = TestPorts::pick();
        folder.writeSettingsFile("[Net]\nGiveUpSeconds=2\n[Server]\nHoldSeconds=2\n" + ports.settingsGroup());
        db::setLoginPassword(QStringLiteral("demo"));
        NewServerRow row;
        row.infoCenterAddress = QStringLiteral("127.0.0.1");
        row.infoCenterModule = 4;
        row.linkPassword = kLink4;
        row.location = QStringLiteral("TEST SITE");
        GetCalenderParameter(row);
        closeAllWorkspaces();
        calendar::resetCalendarState();
        os::ProgramClock::reset();
    }

    void TearDown() override
    {
        calendar::stopMasterCalendarService();
        calendar::resetCalendarState();
        os::ProgramClock::reset();
        StartUpTestFolder::TearDown();
    }

    TestPorts ports;
    ScriptedLink link;
};

class MainWindowFixture : public ServerFolderFixture {
protected:
    void SetUp() override
    {
        ServerFolderFixture::SetUp();
        logic = std::make_unique<MainWindowLogic>(face);
        logic->setInfoCenterLink(link.function());
    }

    void TearDown() override
    {
        logic.reset();
        ServerFolderFixture::TearDown();
    }

    LoadEnd load() { return QCoro::waitFor(logic->formLoad()); }

    bool listening(cc::net::Family kind) { return logic->listeners().isListening(kind); }
    quint16 portOf(cc::net::Family kind) const
    {
        switch (kind) {
        case cc::net::Family::UserId: return ports.userId;
        case cc::net::Family::Transaction: return ports.transaction;
        case cc::net::Family::ClientModule: return ports.clientModule;
        default: return 0; // the calendar's ports are not the main window's services
        }
    }

    // One request on a new connection and its reply.
    static net::LinkReply exchange(quint16 port, const QString &password, const QString &text,
                                   const QString &versionTag = {})
    {
        net::ClientLink client(net::FrameCodec(versionTag.isEmpty() ? net::makeVersionTag(db::dataSuffix())
                                                                     : versionTag),
                               password);
        return QCoro::waitFor([&]() -> QCoro::Task<net::LinkReply> {
            const bool connected = co_await client.connectTo(QStringLiteral("127.0.0.1"), port,
                                                             std::chrono::milliseconds(2000));
            if (!connected)
                co_return net::LinkReply{net::LinkReply::Kind::Closed, QString()};
            co_await client.send(text);
            co_return co_await client.nextReply(std::chrono::milliseconds(3000));
        }());
    }

    RecordingFace face;
    std::unique_ptr<MainWindowLogic> logic;
};

} // namespace cc::startup::test
