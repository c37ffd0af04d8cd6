// The closing status: the one row of `LastDateClosingStatus` that records the
// last calendar exchange with the info-center and the closing state at that
// moment. Reading and saving are pure steps over the table's first row; the
// binding step opens the table, applies them and copies the calendar tables.
#pragma once

#include <QDate>

#include <optional>

namespace cc::calendar {

// The table's row, column for column.
struct ClosingStatusRow {
    QDate reportDateStart;            // day after the last closing when the row was created
    QDate closingDateEnd;             // working date of the latest exchange
    int closingDateStatus = 0;        // `ClosingReport` of the position at the latest exchange
    QDate lastDateRunServer;          // working date of the latest exchange
    int instructionToCloseReport = 0; // written 0 when the row is created
    QDate lastClosingDateEnd;         // last-closing date when the row was created

    bool operator==(const ClosingStatusRow &) const = default;
};

// The values held in memory after a read. `InstructionToCloseReport` starts at
// 0 when the program starts, before any read.
struct ClosingStatus {
    QDate reportDateStart;
    int instructionToCloseReport = 0;
    QDate lastClosingDateEnd;
    QDate closingDateEnd;
    QDate lastDateRunServer;
    int closingDateStatus = 0;
    bool noClosingStatus = false;  // the table had no row

    bool operator==(const ClosingStatus &) const = default;
};

// `ReadClosingStatus`: the first row's values, or, with no row, the held
// values with the no-closing-status flag set.
ClosingStatus readClosingStatus(const std::optional<ClosingStatusRow> &firstRow, const ClosingStatus &held);

struct ClosingStatusSave {
    ClosingStatusRow row;    // the row to store
    bool addRow = false;     // true: add it (the table was empty); false: rewrite the first row
    ClosingStatus values;    // the values held afterwards
};

// `SaveClosingStatus`: the first exchange creates the row from the last-closing
// date with status 0; every later one moves the run and closing-end dates and
// takes the status from the position's `ClosingReport`, leaving the rest.
ClosingStatusSave saveClosingStatus(const std::optional<ClosingStatusRow> &firstRow, const QDate &lastRunDate,
                                    const QDate &closingEndDate, const QDate &lastClosingDate, int closingReport,
                                    const ClosingStatus &held);

} // namespace cc::calendar
