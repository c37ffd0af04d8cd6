// The tables of the calendar: the year calendars and their work copies, the
// module map, the work-station registrations and the closing status in the
// set-up database, and the one-row date parameter in the current database.
// Each layout is declared once; creation and index repair read it.
#pragma once

#include "schema/TableLayout.h"

#include <QString>
#include <vector>

namespace cc::calendar {

// "Year" + yyyy, no data suffix: 52 weeks (53 when the editor added one).
const schema::TableLayout &yearTableLayout();
// "tmpYear" + yyyy: the work copy the calendar window edits, same columns.
const schema::TableLayout &yearWorkCopyLayout();
// "ConnectionMap" + suffix: twelve rows, module 0 to 11 in LinkNumber order.
const schema::TableLayout &connectionMapLayout();
// "ComputerRegistration", no suffix, as the info-center link creates it (with
// the unused ModuleOfInfoCenter column) ...
const schema::TableLayout &computerRegistrationLayout();
// ... and as the calendar window creates it (two columns). Both serve alike.
const schema::TableLayout &workStationRegistrationLayout();
// "LastDateClosingStatus" + suffix: one row.
const schema::TableLayout &closingStatusLayout();
// "CurrentDateParameter" in the current database, no suffix: one row.
const schema::TableLayout &currentDateParameterLayout();

// Every calendar layout above, each once.
const std::vector<const schema::TableLayout *> &calendarLayouts();

// Stored names. The year is written in four digits ("Year2006").
QString yearTableName(int year);
QString yearWorkCopyName(int year);
QString connectionMapTableName(const QString &dataSuffix);
QString closingStatusTableName(const QString &dataSuffix);
// Never created or read; only carried into the current database by the copy
// of the calendar tables when the set-up database holds one.
QString lastClosingWeekGroupTableName(const QString &dataSuffix);
inline constexpr const char *kComputerRegistrationTable = "ComputerRegistration";
inline constexpr const char *kCurrentDateParameterTable = "CurrentDateParameter";

} // namespace cc::calendar
