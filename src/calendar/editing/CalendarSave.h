// Leaving the calendar window: Exit, which keeps nothing of the calendar, and
// Save-Exit, which checks the work copies, commits them into the year tables
// of MainZOTA, copies the calendar into the current database and stores the
// module map and the computer's set-up. After a save the server logs in to
// the info-center again, so that the new calendar comes back from there; on a
// work-station the main window closes instead. Both are hooks the main window
// installs.
#pragma once

#include <QCoro/QCoroTask>

#include <functional>

namespace cc::calendar {

class ComputerSetupEditor;
class ModuleMapEditor;

// The program-wide "calendar saved" value: 0 while the window is open, 1
// after Save-Exit, 5 after Exit. The main window's start-up waits on it.
enum class CalenderSaved { Open = 0, Saved = 1, Exited = 5 };
CalenderSaved calenderSaved();
void setCalenderSaved(CalenderSaved value);

// After a save on a server (role 2): logs in to the info-center again.
void setAfterCalendarSave(std::function<void()> hook);
// After a save on a work-station (role 1): closes the main window.
void setAfterWorkStationSave(std::function<void()> hook);

inline constexpr auto kCommitFailedText =
    "The Local-Calender could not be saved: another user holds it. Please try again.";

enum class SaveOutcome {
    Refused,   // a check failed (its message was shown) or the commit did not take place
    Declined,  // the operator answered No
    Saved,     // everything stored: the window closes, then runAfterCalendarSave()
};

// Save-Exit up to the closing of the window; its boxes are awaited. The
// editors must outlive the task.
[[nodiscard]] QCoro::Task<SaveOutcome> saveCalendar(ModuleMapEditor &moduleMap, ComputerSetupEditor &setup);

// What follows a save once the window has closed: the hook of this
// computer's role.
void runAfterCalendarSave();

// Exit: asks "Are you sure want to Exit ?" (OK, Cancel; Cancel the default);
// OK sets the saved value to 5 and answers true.
[[nodiscard]] QCoro::Task<bool> confirmExit();

} // namespace cc::calendar
