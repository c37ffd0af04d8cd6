// The calls that would change the machine: its date and time, its power state.
// None of them touches this computer. The working date and time are program
// values: a program clock that runs with the system clock plus an offset, which
// setting the date or the time moves. Every call is recorded so that tests (and
// the log) can see what the system asked for.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>

namespace cc::os {

class ProgramClock {
public:
    static QDateTime now();
    static QDate today();
    static QTime time();
    static qint64 offsetMilliseconds();
    // Back to the system clock (tests).
    static void reset();
};

// Moves the program clock to the date (the time of day runs on).
void setSystemDate(const QDate &date);
// Moves the program clock to the time of day (the date stays).
void setSystemTime(const QTime &time);
// For tests: when the settings name a day ([Test] Today, written yyyy-mm-dd),
// the program clock moves to it (the time of day runs on), so that a started
// program works on a day of the test's choice. Called once, as the program
// starts. The move is not recorded among the system's calls; a line on
// standard error says it.
void startOnTestDay();
// The restart or shutdown request of the original system (ExitWindowsEx flags,
// 2 = restart): recorded and reported, the machine is left alone.
void RestartWindows(int flags);
void shutdownComputer();

// Each call as "Name argument", oldest first.
QStringList recordedSystemCalls();
void clearRecordedSystemCalls();

} // namespace cc::os
