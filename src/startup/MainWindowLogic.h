// The main window `DuruzaDU` apart from its widgets: its load (`Form_Load`),
// the log-in to the info-center, the menus with their guard pattern, the
// close-all with the re-listen, Refresh and the two exits. The window on
// screen and the unattended start both run it over a MainWindowFace.
//
// Every procedure that waits is a coroutine: the event loop goes on serving
// every connection while it waits, and every wait is bounded. A coroutine
// that resumes after the window has gone ends at once.
#pragma once

#include "calendar/link/InfoCenterLink.h"
#include "startup/MainMenus.h"
#include "startup/ClearLocksGesture.h"
#include "startup/MainWindowFace.h"
#include "startup/ServiceListeners.h"
#include "startup/StatusRow.h"

#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

namespace cc::startup {

inline const QString kVersionCaptionPrefix = QStringLiteral("Version : ");

// The version caption: "Version : " and the version tag from its fourth
// character on, trimmed.
QString versionCaption(const QString &versionTag);

// Whether the client command "@@CloseAndRefreshAllDatabasesNow@@" ends the
// program after the compaction: [Server] EndAfterCloseAndRefresh, false by
// default (the services come back and the info-center log-in is repeated).
bool closeAndRefreshEndsProgram();

// The box of an abandoned close-all: `running` requests had not ended after
// `waited` ([Net] GiveUpSeconds).
QString closeAllAbandonedText(int running, std::chrono::milliseconds waited);

class MainWindowLogic : public QObject {
    Q_OBJECT

public:
    using InfoCenterLink = std::function<QCoro::Task<calendar::LinkResult>()>;

    explicit MainWindowLogic(MainWindowFace &face, QObject *parent = nullptr);
    ~MainWindowLogic() override;

    // The window goes (the program ends, or the exit returns to the log-in
    // panel): every coroutine of the logic ends where it resumes, a saved
    // calendar refreshes nothing and the listeners stop for good. The
    // destructor does it too; the window on screen does it first, before the
    // windows it opened go, so that none of them re-opens a listener or goes
    // on with what was to follow it.
    void retire();

    // The log-in to the info-center (calendar::ConnectToInfoCenter unless a
    // test gives another).
    void setInfoCenterLink(InfoCenterLink link) { link_ = std::move(link); }

    // `Form_Load`, with the runs it starts again after a date adjustment.
    QCoro::Task<LoadEnd> formLoad();
    bool loading() const { return loading_; }

    // `mnuRefresh_Click`: first every listener that could not take its port
    // listens again (ServiceListeners::listenWaitingAgain); then while the
    // user-ID service listens, only the info-center log-in (or, after the
    // client command's close-all was abandoned, that command once more);
    // otherwise the whole load again.
    QCoro::Task<> refresh();

    // A menu item that opens a window, through its guard pattern.
    QCoro::Task<> menuItemClicked(MenuItem item);

    // `mnuExit.Click` (also the close box). Answers the exit-cancel flag: true
    // when the window must stay (the operator cancelled, or the closing exit
    // runs and will end the program itself). When the window may go, the exit
    // unloads it (MainWindowFace::unloadMainWindow), and that unload's own run
    // of the exit (exitReentry() set) answers false at once.
    QCoro::Task<bool> exitClicked();

    // The client command "@@CloseAndRefreshAllDatabasesNow@@".
    QCoro::Task<> closeAndRefreshAllDatabasesNow();

    // Closes the listeners, waits for the running requests ([Net]
    // GiveUpSeconds at most), then closes every database. True when all is
    // closed; false when requests still ran (the close-all was abandoned:
    // everything listens and is served as before, a box says so) or the
    // window went away. After false the caller does not go on with what was
    // to follow the close.
    QCoro::Task<bool> closeAllConnectionsAndDatabases();
    QCoro::Task<> restartListeners();
    QCoro::Task<> closeListeners();

    // `ConnectToInfoCenter` as the main window runs it: the link, then with no
    // calendar `LocalPeriodWeek` 0 and the window shown.
    QCoro::Task<calendar::LinkOutcome> connectToInfoCenter();

    // The clear-locks gesture (ClearLocksGesture.h): its third step asks for the
    // server password, then clears every in-use lock.
    enum class GestureEnd { Going, Refused, Cleared, Failed };
    void headerPanelClicked() { gesture_.panelClicked(); }
    QCoro::Task<GestureEnd> headerLabelDoubleClicked(int index);

    ServiceListeners &listeners() { return *listeners_; }
    StatusRow &statusRow() { return *statusRow_; }

    // Values of the window.
    int linkState() const { return linkState_; }
    bool passwordDenied() const { return passwordDenied_; }
    bool exitReentry() const { return exitReentry_; }
    bool exitCancel() const { return exitCancel_; }
    int calendarSaved() const { return calendarSaved_; }
    bool closing() const { return closing_; }

Q_SIGNALS:
    void loadFinished(cc::startup::LoadEnd end);

private:
    enum class RunOutcome { Ended, RunAgain };
    struct Run {
        RunOutcome outcome = RunOutcome::Ended;
        LoadEnd end = LoadEnd::Listening;
    };

    QCoro::Task<Run> loadOnce();
    QCoro::Task<bool> upgradeDatabaseStructures();
    QCoro::Task<bool> loadMasterCalendar();
    QCoro::Task<Run> infoCenterChecks();
    LoadEnd listenForClients();
    // Closes every connection and database under the busy sign, then, when the
    // services are to be served again (`servedAfter`), repairs the history
    // files' indexes, and compacts the databases, both within the whole-file
    // time of the hold; false when the close-all was abandoned (the window is
    // usable again) or the window went away meanwhile: nothing compacted.
    QCoro::Task<bool> closeAllAndCompact(bool servedAfter);
    QCoro::Task<> closeCompactAndEnd();
    // While the window of a closing menu item is open: how its whole-file work
    // closes the services and opens them again (db/ServicesGate.h).
    void installWindowPause();

    std::weak_ptr<bool> watch() const { return life_; }
    bool anyServiceListens() const;
    // The history files' index repair (db/HistoryIndexRepair.h) while the
    // services do not listen, within `until`: what does not fit is left to
    // the next start, which repairs before the services listen.
    void repairIndexesBeforeListening(QDeadlineTimer until);

    MainWindowFace &face_;
    InfoCenterLink link_;
    std::unique_ptr<ServiceListeners> listeners_;
    std::unique_ptr<StatusRow> statusRow_;
    std::shared_ptr<bool> life_ = std::make_shared<bool>(true);

    ClearLocksGesture gesture_;
    int linkState_ = 0;
    bool infoCenterRefused_ = false;
    bool passwordDenied_ = false;
    bool exitReentry_ = false;
    bool exitCancel_ = false;
    int calendarSaved_ = 0;
    bool loading_ = false;
    bool closing_ = false;
    // The client command's close-all was abandoned: Refresh runs it again.
    bool closeAndRefreshAbandoned_ = false;
    // What the close-all under way (or the last one) and its compaction could
    // not do, one text per failed step: emptied as a close-all begins.
    QStringList notDone_;
};

} // namespace cc::startup
