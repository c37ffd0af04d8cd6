/*
 * Keeps the current calendar position in the first row of one table in the database that
 * OpenFileInventory opens. Loading and saving both start with OpenDateParameter, which creates the
 * table when missing and hands over an open recordset that the caller closes. Loading from an
 * empty table also stores the default row it returns, so a later load finds it.
 */
#include "calendar/DateParameterStore.h"

#include "calendar/CalendarColumns.h"
#include "calendar/CalendarTableCreation.h"
#include "calendar/CalendarTables.h"

#include "db/Openers.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/os/SystemCalls.h"

namespace cc::calendar {

namespace {

const QString kTable = QLatin1String(kCurrentDateParameterTable);

void writeRow(db::Recordset &set, const DateParameterRow &p)
{
    // The fields are matched by position, so their order must follow WeekRow's members.
    writeWeekColumns(set, WeekRow{p.startDate, p.endDate, p.closingReport, p.localPeriodWeek, p.localPeriodMonth,
                                  p.internationalWeek});
}

DateParameterRow readRow(const db::Recordset &set)
{
    return CalendarPosition::fromRow(readWeekColumns(set));
}

} // namespace

dbaccess::RecordsetPtr OpenDateParameter()
{
    dbaccess::OpenFileInventory();
    db::Database &db = *dbaccess::programDatabases().GlobalCurrentDatabase;
    if (!db.tableExists(kTable))
        createCalendarTable(db, currentDateParameterLayout(), kTable);
    return db.openRecordset(kTable, db::RecordsetType::Table);
}

DateParameterRow LoadCurrentDateParameter()
{
    const dbaccess::RecordsetPtr set = OpenDateParameter();
    // A value here means the table has no usable row yet; it is built from today's date, stored
    // and returned.
    if (const std::optional<DateParameterRow> missing = missingDateParameterRow(!set->eof(), platform::ProgramClock::today())) {
        set->addNew();
        writeRow(*set, *missing);
        set->update();
        set->close();
        return *missing;
    }
    const DateParameterRow row = readRow(*set);
    set->close();
    return row;
}

void SaveCurrentDateParameter(const DateParameterRow &position)
{
    const dbaccess::RecordsetPtr set = OpenDateParameter();
    // Editing the existing row keeps the table from growing with each save; a row is added only
    // when there is none.
    if (set->eof())
        set->addNew();
    else
        set->edit();
    writeRow(*set, position);
    set->update();
    set->close();
}

} // namespace cc::calendar
