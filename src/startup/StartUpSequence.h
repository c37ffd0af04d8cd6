// The program's start: machine checks, the installation's identity, the
// program-wide values, this computer's set-up, and the hand-over to the
// set-up and log-in panel or, with the log-in bypassed, to the main window.
#pragma once

#include "startup/PasswordPanelLogic.h"

#include <memory>

namespace cc::startup {

// The windows of the start, on screen or unattended.
class StartUpWindows {
public:
    virtual ~StartUpWindows() = default;
    // Shows the loaded panel (not modal) and returns.
    virtual void showPanel(std::unique_ptr<PasswordPanelLogic> panel) = 0;
    // Loads and shows the main window (not modal) and returns.
    virtual void showMainWindow() = 0;
    // Ends the program with the exit code.
    virtual void endProgram(int exitCode) = 0;
    // The values of a new server's row that nobody types.
    virtual NewServerRow newServerRow() const { return NewServerRow::fromSettings(); }
};

inline const QString kMainWindowCaption = QStringLiteral("CALLS-CYCLE KOV by Vantrel International");

// Writes the line that says the main window is open on standard error (tests
// and scripts wait for it).
void announceMainWindow();

// Writes why the start stopped on standard error ("ccserver: the start failed:
// ..."), the line the program ends with when a step of the start fails.
void reportStartFailure(const QString &why);
inline constexpr auto kMainWindowOpenLine = "ccserver: main window open";

inline const QString kWorkStationMessage =
    QStringLiteral("This computer is set up as a WORK-STATION of the CALLS-CYCLE Module.\r\n"
                   "The server program does not run on a work-station.\r\n\r\nUnable to continue.");

// Runs the start once, as a coroutine started from the event loop: its boxes
// are awaited. The second-instance check has been made by the caller, who
// holds the instance lock for the life of the program; `windows` outlives the
// task.
QCoro::Task<> Main(StartUpWindows &windows);

} // namespace cc::startup
