/*
 * Reads the year tables from the set-up database, hands them with the working date to
 * findCalenderPosition, and puts the result back into the shared calendarState(). The start-up
 * load must set the working date first, because the position is computed from it.
 */
#include "calendar/year/CalendarLoad.h"

#include "calendar/year/CalendarState.h"
#include "calendar/modulemap/ConnectionMapTable.h"
#include "calendar/year/YearTable.h"

#include "db/DatabaseHandles.h"
#include "db/OpenFailure.h"
#include "db/Openers.h"

#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/os/SystemCalls.h"

#include <QDebug>

namespace cc::calendar {

QCoro::Task<PositionOutcome> FindCalenderPosition()
{
    YearCalendars calendars;
    try {
        co_await db::OpenMainFile();
        calendars = readYearCalendars(*db::programDatabases().SetupDatabase);
    } catch (const db::DatabaseOpenError &) {
        co_return PositionOutcome::NoCalendar;
    } catch (const engine::DbError &error) {
        qWarning().noquote() << QStringLiteral("Year tables not read: %1").arg(error.description());
        co_return PositionOutcome::NoCalendar;
    }
    CalendarState &state = calendarState();
    // The old values go in as well, since the outcome Kept returns the old position, closing dates
    // and current-period weeks. Both failure paths above leave before this point, so the state is
    // still untouched there.
    const PositionResult result = findCalenderPosition(calendars, state.workingDate, state.values);
    state.values = result.values;
    co_return result.outcome;
}

QCoro::Task<SetupRead> loadCalendarValues()
{
    calendarState().workingDate = os::ProgramClock::today();
    const SetupRead setup = co_await ReadMasterComputerSetup();
    co_await FindCalenderPosition();
    co_await LoadConnectionMapLinks();
    installCurrentPeriodSource();
    co_return setup;
}

} // namespace cc::calendar
