// The calendar values computed from the year tables of MainZOTA.
//
// Start-up loads them with loadCalendarValues() (the master calendar service
// does so when it starts); the service recomputes the position with
// FindCalenderPosition() for every log-in it answers.
#pragma once

#include "calendar/year/CalendarPosition.h"
#include "calendar/modulemap/MasterSetupReader.h"

#include <QCoro/QCoroTask>
#include <QDate>

namespace cc::calendar {

// `FindCalenderPosition`: the position, closing dates and week lists of the
// working date of calendarState(), from every year table of MainZOTA. When
// MainZOTA does not open the values stay as they were (NoCalendar is
// returned, once its box has been answered). Reads no set-up: callers read it first, as the service does.
[[nodiscard]] QCoro::Task<PositionOutcome> FindCalenderPosition();

// The load of the master calendar service, each step going on when one
// before it failed: the working date := the program clock's date,
// `ReadMasterComputerSetup`, `FindCalenderPosition`, `LoadConnectionMapLinks`;
// then the history openers take their current period from these values. The
// result is that of the set-up read: TableNotOpened is the failure on which
// start-up ends the program.
[[nodiscard]] QCoro::Task<SetupRead> loadCalendarValues();

} // namespace cc::calendar
