/*
 * Works out, without touching a database, what the closing status becomes after a read or a save.
 * Both functions take the table's first row, if there is one, and the values held in memory, and
 * return new values for the caller to store.
 */
#include "calendar/closing/ClosingStatus.h"

namespace cc::calendar {

ClosingStatus readClosingStatus(const std::optional<ClosingStatusRow> &firstRow, const ClosingStatus &held)
{
    // Starting from the held values means an empty table changes nothing but the flag.
    ClosingStatus status = held;
    if (!firstRow) {
        status.noClosingStatus = true;
        return status;
    }
    status.lastDateRunServer = firstRow->lastDateRunServer;
    status.closingDateEnd = firstRow->closingDateEnd;
    status.closingDateStatus = firstRow->closingDateStatus;
    status.reportDateStart = firstRow->reportDateStart;
    status.instructionToCloseReport = firstRow->instructionToCloseReport;
    status.lastClosingDateEnd = firstRow->lastClosingDateEnd;
    status.noClosingStatus = false;
    return status;
}

ClosingStatusSave saveClosingStatus(const std::optional<ClosingStatusRow> &firstRow, const QDate &lastRunDate,
                                    const QDate &closingEndDate, const QDate &lastClosingDate, int closingReport,
                                    const ClosingStatus &held)
{
    ClosingStatusSave save;
    save.values = held;
    if (firstRow) {
        // A later exchange: the values held in memory stay as they are.
        save.row = *firstRow;
        save.row.lastDateRunServer = lastRunDate;
        save.row.closingDateEnd = closingEndDate;
        save.row.closingDateStatus = closingReport;
        return save;
    }
    save.addRow = true;
    // The report period starts the day after the last closing: a last closing on 31 March gives 1
    // April.
    save.row.reportDateStart = lastClosingDate.addDays(1);
    save.row.lastDateRunServer = lastRunDate;
    save.row.closingDateEnd = closingEndDate;
    // The first exchange ignores `closingReport`; only later ones take it over.
    save.row.closingDateStatus = 0;
    save.row.instructionToCloseReport = 0;
    save.row.lastClosingDateEnd = lastClosingDate;
    // Only these three held values follow the new row at once; the others are picked up by the
    // next readClosingStatus.
    save.values.lastDateRunServer = lastRunDate;
    save.values.closingDateEnd = closingEndDate;
    save.values.closingDateStatus = 0;
    return save;
}

} // namespace cc::calendar
