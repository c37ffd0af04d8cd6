// The program-wide calendar values: the working date, the calendar position with
// its closing dates and week lists, the set-up mirrors of the master calendar
// service, the link tables of the module map and the closing status. The master
// calendar service fills them when it starts and recomputes the position for each
// log-in it answers; the info-center link sets them from the replies it receives.
// Every other subsystem reads them; the current period of the history openers
// comes from here once installCurrentPeriodSource() has run.
//
// All of them live on the program's one thread.
#pragma once

#include "calendar/year/CalendarPosition.h"
#include "calendar/closing/ClosingStatus.h"
#include "calendar/modulemap/MasterSetup.h"
#include "calendar/modulemap/ModuleMap.h"

#include <QDate>

namespace cc::calendar {

struct CalendarState {
    QDate workingDate;        // the date the server works with (a program value)
    CalendarValues values;    // position of the working date, closing dates, week lists
    SetupMirrors setup;       // the main row of ComputerSetup in MainZOTA
    LinkTables links;         // the module map in memory
    ClosingStatus closing;    // the values of the last closing-status read or save
    // The log-in to the info-center is still to be made: set at the start and by
    // Refresh, cleared once a calendar came back or the main window gave up.
    bool infoCenterLoginPending = true;
};

CalendarState &calendarState();

// Back to the values at program start (tests).
void resetCalendarState();

// Makes the history openers take the current period from the calendar values:
// the current period code and `LocalPeriodMonth`; no period while no calendar
// week holds the working date.
void installCurrentPeriodSource();

} // namespace cc::calendar
