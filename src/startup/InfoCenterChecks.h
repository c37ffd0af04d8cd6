// The checks the main window's load makes when this computer is itself the
// info-center: the closing date must not lie behind the computer's date, the
// date must not lie before the last closing, and the year's calendar must
// exist.
#pragma once

#include "calendar/closing/ClosingStatus.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>

#include <optional>

namespace cc::startup {

// Module 4 is the info-center and link 4 of the module map has this
// computer's info-center address (MasterCalenderTCPIP, trimmed).
bool isOwnInfoCenter();

// A question that adjusts the computer's date: Yes moves the date to `newDate`
// and runs the load again, No ends the program.
struct DateQuestion {
    QString text;
    QDate newDate;
};

// The closing-date question when the day after the closing end lies before
// the working date (and a closing status exists), else the last-closing
// question when the working date lies before the report start; nothing when
// both dates are in order. `today` is the computer's date the boxes show.
std::optional<DateQuestion> closingDateQuestion(const calendar::ClosingStatus &closing, const QDate &workingDate,
                                                const QDate &today);

// "Year" and the year of the month calendar for the working date: its own
// year, or the next one for a December date in week 1.
QString yearTableName(const QDate &workingDate);

// Whether MainZOTA holds that year table with at least one row. MainZOTA is
// opened into SetupDatabase (its opener shows its own box when it fails) and
// closed again.
[[nodiscard]] QCoro::Task<bool> yearCalendarExists(QDate workingDate);

} // namespace cc::startup
