// What the main window's logic asks of the window it runs in: the window on
// screen (startup/gui) or its unattended stand-in, which has no widgets and
// answers every window at once.
#pragma once

#include "startup/MainMenus.h"
#include "startup/PasswordDialog.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

namespace cc::startup {

// How a load ended, for the window and the log.
enum class LoadEnd {
    Listening,        // the three services listen
    NoCalendar,       // no calendar position: only the user-ID listener was closed
    ListenFailed,     // a port could not be taken; the services after it do not listen
    Refused,          // the info-center refused the log-in: the load stopped there
    ProgramEnded,     // the load ended the program (a question answered No, a port of the master calendar)
    Superseded,       // the window went away while the load waited
};

class MainWindowFace {
public:
    virtual ~MainWindowFace() = default;

    // Load step 1: the two pictures of the program folder.
    virtual void loadPictures() {}
    // Load step 3: the version caption (SSPanel5).
    virtual void setVersionCaption(const QString &caption) { (void)caption; }
    // Load step 7: the auto-start item is disabled on the NT family.
    virtual void disableAutoStartItem() {}
    // Unloads the progress window MultiMessage.
    virtual void unloadProgressWindow() {}
    // Shows the main window (the info-center gave no calendar; the calendar
    // window is about to open over it).
    virtual void showMainWindow() {}
    // Load step 15.
    virtual void restoreScreenPosition() {}
    // The end of every load.
    virtual void loadEnded(LoadEnd end) { (void)end; }

    // The calendar window `Calender`, modal: the calendar saved flag it leaves
    // (1 saved, 5 left without saving).
    virtual QCoro::Task<int> showCalendarWindow() = 0;
    // The window of a menu item, modal; returns when it has closed.
    virtual QCoro::Task<> showItemWindow(MenuItem item) = 0;
    // The password window of the server-password gate.
    virtual PasswordPrompt &passwordPrompt() = 0;

    // The window is disabled and shows `caption` while the close-all and the
    // compaction run; enabled with its own caption again afterwards, the
    // services open again. `notDone` names each step of them that failed
    // (each has had its line on standard error): empty when every file was
    // closed, rebuilt and compacted.
    virtual void setBusy(const QString &caption) { (void)caption; }
    virtual void setIdle(const QStringList &notDone) { (void)notDone; }
    // The close-all was abandoned because requests still ran: nothing was
    // closed, and the window is usable again with its own caption.
    virtual void closeAllAbandoned() { setIdle({}); }
    // Normal-mode exit: the log-in panel again, then the main window goes.
    virtual void showLoginPanel() {}
    virtual void unloadMainWindow() {}
    // Ends the program with the exit code.
    virtual void endProgram(int exitCode) = 0;
};

} // namespace cc::startup
