/*
 * Loads and saves the single stored position through one shared opener, which makes the table when
 * it is missing. Both directions go through WeekRow and the week-column helpers. The opener leaves
 * the recordset open, and each caller closes it after its last access.
 */
#include "calendar/year/DateParameterTable.h"

#include "calendar/year/CalendarColumns.h"
#include "calendar/year/YearTable.h"
#include "schema/TableCreation.h"
#include "calendar/year/CalendarTables.h"

#include "db/Openers.h"

#include "platform/engine/Database.h"
#include "platform/engine/DbError.h"
#include "platform/engine/Recordset.h"
#include "platform/os/SystemCalls.h"

namespace cc::calendar {

namespace {

const QString kTable = QLatin1String(schema::kCurrentDateParameterTable);

void writeDateParameters(engine::Recordset &set, const DateParameterRow &p)
{
    // The braces fill WeekRow by position, so this order must follow its members; two swapped
    // numbers would still compile.
    writeWeekColumns(set, WeekRow{p.startDate, p.endDate, p.closingReport, p.localPeriodWeek, p.localPeriodMonth,
                                  p.internationalWeek});
}

DateParameterRow readRow(const engine::Recordset &set)
{
    return CalendarPosition::fromRow(readWeekColumns(set));
}

} // namespace

QCoro::Task<db::RecordsetPtr> OpenDateParameter()
{
    co_await db::OpenFileInventory();
    engine::Database &db = *db::programDatabases().GlobalCurrentDatabase;
    if (!db.tableExists(kTable))
        schema::createTable(db, schema::currentDateParameterLayout(), kTable);
    co_return db.openRecordset(kTable, engine::RecordsetType::Table);
}

QCoro::Task<DateParameterRow> LoadCurrentDateParameter()
{
    const db::RecordsetPtr set = co_await OpenDateParameter();
    // A table just opened stands on its first row, so eof() here means that it is empty.
    const std::optional<DateParameterRow> missing =
        missingDateParameterRow(!set->eof(), os::ProgramClock::today());
    if (missing) {
        set->addNew();
        writeDateParameters(*set, *missing);
        set->update();
        set->close();
        co_return *missing;
    }
    const DateParameterRow row = readRow(*set);
    set->close();
    co_return row;
}

QCoro::Task<> SaveCurrentDateParameter(DateParameterRow position)
{
    const db::RecordsetPtr set = co_await OpenDateParameter();
    if (set->eof())
        set->addNew();
    else
        set->edit();
    // Either branch has opened a row for writing; the columns must be set before update(), which
    // stores them.
    writeDateParameters(*set, position);
    set->update();
    set->close();
}

} // namespace cc::calendar
